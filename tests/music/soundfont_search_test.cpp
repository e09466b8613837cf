// Where the music's SoundFont is looked for when none is given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/host/linux/soundfont_folders.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Both subfolders of one data folder come before those of the next: {"/a", "/b"} gives
// /a/sounds/sf2, /a/soundfonts, /b/sounds/sf2, /b/soundfonts. Nothing is trimmed here, so the
// cases must list data folders without a trailing slash.
Strings WithSubfolders(const Strings& data_folders) {
  Strings out;
  for (const std::string& d : data_folders) {
    out.push_back(d + "/sounds/sf2");
    out.push_back(d + "/soundfonts");
  }
  return out;
}

TEST(SoundFontSearch, FoldersFollowTheDesktopsDataFolders) {
  // A repeated folder keeps its first place: "rel::/usr/share:/a:/a" gives /usr/share before /a,
  // and the default /usr/share is not added again at the end.
  const struct {
    const char* what;
    std::map<std::string, std::string> environment;
    Strings data_folders;
  } cases[] = {
      {"defaults",
       {{"HOME", "/home/p"}},
       {"/home/p/.local/share", "/usr/local/share", "/usr/share"}},
      {"both set; /usr/share always last",
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data/"}, {"XDG_DATA_DIRS", "/a:/b//"}},
       {"/data", "/a", "/b", "/usr/share"}},
      {"relative and empty entries are ignored, none comes twice",
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "rel"}, {"XDG_DATA_DIRS", "rel::/usr/share:/a:/a"}},
       {"/home/p/.local/share", "/usr/share", "/a"}},
      {"no home, empty list", {{"XDG_DATA_DIRS", ""}}, {"/usr/local/share", "/usr/share"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An unset variable yields null and a set but empty one yields "", as getenv does. The pointer
    // stays valid because it points into the case's own map.
    const auto lookup = [&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(host::xdg::SoundFontFolders(lookup), WithSubfolders(c.data_folders));
  }
}

TEST(SoundFontSearch, CandidatesComeInAStableOrderEachFileOnce) {
  const test_support::TempDir scratch("karuneo-sf2");
  const fs::path& root = scratch.path();
  const fs::path a = root / "a";
  const fs::path b = root / "b";
  fs::create_directories(a / "folder.sf2");  // a folder is not a SoundFont
  fs::create_directories(b);
  for (const fs::path& file :
       {a / "zzz.sf2", a / "TimGM6mb.sf2", a / "notes.txt", b / "FluidR3_GM.sf2", b / "aaa.sf2"})
    std::ofstream(file) << "x";
  // The link and its target count as one file, so only the link's path is expected and
  // a/TimGM6mb.sf2 is absent.
  fs::create_symlink(a / "TimGM6mb.sf2", b / "default-GM.sf2");
  fs::create_symlink(root / "gone.sf2", b / "dangling.sf2");

  const Strings found =
      host::xdg::SoundFontCandidates({a.string(), (root / "missing").string(), b.string()});
  // Two names from b precede a/zzz.sf2, so folder order does not decide alone. It does for the
  // last two, where zzz from a precedes aaa from b despite the alphabet.
  const Strings expected = {(b / "default-GM.sf2").string(), (b / "FluidR3_GM.sf2").string(),
                            (a / "zzz.sf2").string(), (b / "aaa.sf2").string()};
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(host::xdg::SoundFontCandidates({}).empty());
}

}  // namespace
