// The Linux desktop's folders: the program's place from /proc/self/exe, an install's data in
// share/karuneo beside its bin/, the saves in the XDG data folder.
#include "platform/host/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

namespace fs = std::filesystem;

// Settles where data is read and saves are kept. QueryThisProcess gathers the paths and
// environment of the process, and ChooseFolders decides from that query plus a look at the disk
// for bmp directories. A path that cannot be examined counts as no directory, so the choice moves
// on to the next candidate.
bool IsDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

Folders ChooseFolders(const FolderQuery& query) {
  Folders folders;
  // A run folder leaves both results empty, which stands for the working directory.
  const bool run_folder = !query.working.empty() && IsDirectory(fs::path(query.working) / "bmp");
  if (!run_folder) {
    if (!query.executable.empty()) {
      const fs::path bin = fs::path(query.executable).parent_path();
      // For /opt/x/bin/prog this is /opt/x/share/karuneo; it is tried before /opt/x/bin itself.
      const fs::path installed = bin.parent_path() / "share" / "karuneo";
      if (IsDirectory(installed / "bmp"))
        folders.data = installed.string();
      else if (IsDirectory(bin / "bmp"))
        folders.data = bin.string();
    }
    // The XDG base directories: a relative XDG_DATA_HOME is invalid and ignored.
    if (!query.xdg_data_home.empty() && query.xdg_data_home.front() == '/')
      folders.save = (fs::path(query.xdg_data_home) / "karuneo").string();
    else if (!query.home.empty())
      folders.save = (fs::path(query.home) / ".local" / "share" / "karuneo").string();
  }
  // Applied last, so an option wins even in a run folder.
  if (!query.data_option.empty()) folders.data = query.data_option;
  if (!query.save_option.empty()) folders.save = query.save_option;
  return folders;
}

FolderQuery QueryThisProcess(std::string data_option, std::string save_option) {
  FolderQuery query;
  std::error_code error;
  // With an error code these calls return an empty path on failure instead of throwing, and
  // ChooseFolders skips an empty field.
  query.working = fs::current_path(error).string();
  query.executable = fs::read_symlink("/proc/self/exe", error).string();
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) query.xdg_data_home = xdg;
  // An empty HOME counts as unset, and the user database is asked instead.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    query.home = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
    query.home = user->pw_dir;
  }
  query.data_option = std::move(data_option);
  query.save_option = std::move(save_option);
  return query;
}

}  // namespace host
