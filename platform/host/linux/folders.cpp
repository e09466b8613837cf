// The Linux desktop's folders: the program's place from /proc/self/exe, an install's data in
// share/karuneo beside its bin/, the saves in the XDG data folder, the settings in the XDG config
// folder.
#include "platform/host/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/open_file.h"

namespace host {

namespace fs = std::filesystem;

Folders ChooseFolders(const FolderQuery& query) {
  Folders folders;
  const bool run_folder = !query.working.empty() && IsFolder(fs::path(query.working) / "bmp");
  if (!run_folder) {
    if (!query.executable.empty()) {
      const fs::path bin = fs::path(query.executable).parent_path();
      const fs::path installed = bin.parent_path() / "share" / "karuneo";
      if (IsFolder(installed / "bmp"))
        folders.data = installed.string();
      else if (IsFolder(bin / "bmp"))
        folders.data = bin.string();
    }
    if (!query.user_data.empty()) folders.save = (fs::path(query.user_data) / "karuneo").string();
  }
  if (!query.user_settings.empty()) folders.settings_file = query.user_settings + "/karuneo/karuneo.conf";
  return folders;
}

FolderQuery QueryThisProcess() {
  FolderQuery query;
  std::error_code error;
  query.working = fs::current_path(error).string();
  query.executable = fs::read_symlink("/proc/self/exe", error).string();
  // The XDG base directories: a relative XDG_CONFIG_HOME or XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    query.user_settings = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    query.user_settings = std::string(home) + "/.config";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    query.user_data = xdg;
    return query;
  }
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] != '\0') {
    home = variable;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
    home = user->pw_dir;
  }
  if (!home.empty()) query.user_data = (fs::path(home) / ".local" / "share").string();
  return query;
}

}  // namespace host
