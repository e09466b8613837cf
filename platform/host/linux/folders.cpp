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

bool IsDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

}  // namespace

Folders ChooseFolders(const FolderQuery& query) {
  Folders folders;
  const bool run_folder = !query.working.empty() && IsDirectory(fs::path(query.working) / "bmp");
  if (!run_folder) {
    if (!query.executable.empty()) {
      const fs::path bin = fs::path(query.executable).parent_path();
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
  if (!query.data_option.empty()) folders.data = query.data_option;
  if (!query.save_option.empty()) folders.save = query.save_option;
  return folders;
}

FolderQuery QueryThisProcess(std::string data_option, std::string save_option) {
  FolderQuery query;
  std::error_code error;
  query.working = fs::current_path(error).string();
  query.executable = fs::read_symlink("/proc/self/exe", error).string();
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) query.xdg_data_home = xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    query.home = home;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
    query.home = user->pw_dir;
  }
  query.data_option = std::move(data_option);
  query.save_option = std::move(save_option);
  return query;
}

std::string CheckSaveFolder(const std::string& folder) {
  if (folder.empty()) return "";
  std::error_code error;
  const fs::path wanted = fs::absolute(fs::path(folder), error).lexically_normal();
  // The folder itself, or else the nearest part of its path that exists, which must take the rest.
  fs::path probe = wanted;
  // Any error but a missing part (a loop of links, a name too long) is a folder that cannot be
  // used, said now rather than at every failed save.
  const auto missing = [](const fs::path& path, std::error_code& why) {
    const fs::file_status status = fs::status(path, why);
    if (status.type() == fs::file_type::not_found) why.clear();
    return !why && !fs::exists(status);
  };
  std::error_code why;
  while (missing(probe, why) && probe.has_relative_path()) probe = probe.parent_path();
  const std::string what =
      (probe == wanted ? "cannot write the save folder " : "cannot make the save folder ") + folder;
  if (why) return "cannot use the save folder " + folder + ": " + why.message();
  if (!IsDirectory(probe)) return what + ": " + probe.string() + " is not a folder";
  if (::access(probe.c_str(), W_OK | X_OK) != 0) return what + ": " + std::strerror(errno);
  // The parts still to be made must be names the file system takes.
  const long longest = ::pathconf(probe.c_str(), _PC_NAME_MAX);
  for (const fs::path& part : wanted.lexically_relative(probe))
    if (longest > 0 && part.native().size() > static_cast<std::size_t>(longest))
      return what + ": " + std::strerror(ENAMETOOLONG);
  return "";
}

std::string MakeFolders(const std::string& folder) {
  if (folder.empty()) return "";
  fs::path path;
  for (const fs::path& part : fs::path(folder)) {
    path /= part;
    if (part.empty() || IsDirectory(path)) continue;
    // New folders are the user's own, as the XDG base directories want.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    if (!IsDirectory(path)) return path.string() + " is not a folder";
  }
  return "";
}

}  // namespace host
