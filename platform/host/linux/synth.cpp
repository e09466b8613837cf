// The music on Linux: FluidSynth (common/fluidsynth_synth.cpp) with the given SoundFont, else the
// first that loads of those in the SoundFont folders of the XDG data folders.
#include "platform/host/synth.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/host/common/fluidsynth_synth.h"
#include "platform/host/linux/soundfont_folders.h"

namespace host::xdg {
namespace {

namespace fs = std::filesystem;

// Adds the two SoundFont folders under one data folder. Trailing slashes go first because
// duplicates are found by comparing text: "/usr/share/" and "/usr/share" must give the same
// strings.
void AddDataFolder(const std::string& folder, std::vector<std::string>& out) {
  if (folder.empty() || folder[0] != '/') return;
  std::string clean = folder;
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  for (const char* sub : {"/sounds/sf2", "/soundfonts"}) {
    const std::string path = clean + sub;
    if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
  }
}

// The error_code overload makes a missing or unreadable path count as no file instead of throwing.
bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);  // follows links, as default-GM.sf2 is one
}

}  // namespace

std::vector<std::string> SoundFontFolders(const Environment& environment) {
  std::vector<std::string> folders;
  const char* home_data = environment("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME counts as unset, so HOME is tried next.
  if (home_data != nullptr && home_data[0] == '/') {
    AddDataFolder(home_data, folders);
  } else if (const char* home = environment("HOME"); home != nullptr && home[0] == '/') {
    AddDataFolder(std::string(home) + "/.local/share", folders);
  }
  const char* data_dirs = environment("XDG_DATA_DIRS");
  std::string_view dirs =
      data_dirs != nullptr && data_dirs[0] != '\0' ? data_dirs : "/usr/local/share:/usr/share";
  while (!dirs.empty()) {
    // Without a colon, substr takes all that is left and the loop ends. "/a::/b" gives "/a", ""
    // and "/b"; AddDataFolder drops the empty one.
    const std::size_t colon = dirs.find(':');
    AddDataFolder(std::string(dirs.substr(0, colon)), folders);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  // If the list already named it, it keeps its earlier, higher place.
  AddDataFolder("/usr/share", folders);  // where the distribution's packages put them
  return folders;
}

std::vector<std::string> SoundFontCandidates(const std::vector<std::string>& folders) {
  static constexpr const char* kPreferred[] = {"default-GM.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2"};
  std::vector<std::string> out;
  std::vector<fs::path> seen;  // each file once, though default-GM.sf2 is a link to another
  // Duplicates are judged by the resolved path, but the path as found is what goes out, so a link
  // met first stands for its target.
  auto add = [&out, &seen](const fs::path& path) {
    if (!IsFile(path)) return;
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (error) real = path;
    if (std::find(seen.begin(), seen.end(), real) != seen.end()) return;
    seen.push_back(real);
    out.push_back(path.string());
  };
  // Names outside, folders inside: default-GM.sf2 in the last folder still comes before
  // FluidR3_GM.sf2 in the first.
  for (const char* preferred : kPreferred)
    for (const std::string& folder : folders) add(fs::path(folder) / preferred);
  for (const std::string& folder : folders) {
    std::vector<fs::path> others;
    std::error_code error;
    // A folder that cannot be opened gives no entries; an error midway ends the listing but keeps
    // what was gathered.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      if (it->path().extension() == ".sf2") others.push_back(it->path());
    // Directory order is unspecified, so sorting makes the choice repeatable. It sorts within one
    // folder only; earlier folders still come first.
    std::sort(others.begin(), others.end());
    for (const fs::path& path : others) add(path);
  }
  return out;
}

}  // namespace host::xdg

namespace host {

// A given SoundFont is the only candidate, with no fallback to the folders.
SynthChoice ChooseSynth(const std::string& soundfont, bool chosen, int sample_rate) {
  return ChooseFluidSynth(soundfont.empty()
                              ? xdg::SoundFontCandidates(xdg::SoundFontFolders(&std::getenv))
                              : std::vector<std::string>{soundfont},
                          chosen && !soundfont.empty(), sample_rate);
}

}  // namespace host
