// The data and save folders of this run, and where a relative name goes between them.
#include "platform/soft/core/folders.h"

#include <atomic>
#include <cctype>
#include <cstring>

namespace soft {
namespace {

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

// Set once the save folder is known to exist, so it is made at most once.
std::atomic<bool> save_folder_made{false};

bool IsAsset(const std::string& name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos) return false;
  const std::string first = name.substr(0, slash);
  // Windows names are case-blind: "BMP\back.bmp" is the same folder there.
  for (const char* asset : {"bmp", "wave", "midi"}) {
    if (first.size() != std::strlen(asset)) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < first.size(); ++i)
      same = std::tolower(static_cast<unsigned char>(first[i])) == asset[i];
    if (same) return true;
  }
  return false;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

void SetFolders(Folders folders) {
  TheFolders() = std::move(folders);
  save_folder_made = false;
}

const Folders& CurrentFolders() { return TheFolders(); }

std::string PlaceRelativeName(const std::string& name) {
  const Folders& folders = TheFolders();
  if (IsAsset(name)) return Join(folders.data, name);
  if (!folders.save.empty() && !save_folder_made) {
    if (host::MakeFolders(folders.save).empty()) save_folder_made = true;
  }
  return Join(folders.save, name);
}

}  // namespace soft
