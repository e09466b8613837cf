// Testing and making a save folder on the POSIX hosts (Linux, the browser): access, pathconf and
// mkdir, new folders private to the user.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/folders.h"
#include "platform/host/open_file.h"

namespace host {

namespace fs = std::filesystem;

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
  if (!IsFolder(probe)) return what + ": " + probe.string() + " is not a folder";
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
    if (part.empty() || IsFolder(path)) continue;
    // New folders are the user's own, as the XDG base directories want.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    if (!IsFolder(path)) return path.string() + " is not a folder";
  }
  return "";
}

}  // namespace host
