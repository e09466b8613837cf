// The browser's folders: the page's file package holds the game's data in /data, and /save is
// the browser's storage (IndexedDB), mounted by the page before the program starts.
#include "platform/host/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  Folders folders{"/data", "/save"};
  if (!query.data_option.empty()) folders.data = query.data_option;
  if (!query.save_option.empty()) folders.save = query.save_option;
  return folders;
}

FolderQuery QueryThisProcess(std::string data_option, std::string save_option) {
  FolderQuery query;
  std::error_code error;
  query.working = fs::current_path(error).string();
  query.data_option = std::move(data_option);
  query.save_option = std::move(save_option);
  return query;
}

std::string CheckSaveFolder(const std::string& folder) {
  if (folder.empty()) return "";
  std::error_code error;
  fs::path probe = fs::absolute(fs::path(folder), error).lexically_normal();
  const fs::path wanted = probe;
  while (!fs::exists(probe, error) && probe.has_relative_path()) probe = probe.parent_path();
  const std::string what =
      (probe == wanted ? "cannot write the save folder " : "cannot make the save folder ") + folder;
  if (!IsDirectory(probe)) return what + ": " + probe.string() + " is not a folder";
  if (::access(probe.c_str(), W_OK | X_OK) != 0) return what + ": " + std::strerror(errno);
  return "";
}

std::string MakeFolders(const std::string& folder) {
  if (folder.empty()) return "";
  fs::path path;
  for (const fs::path& part : fs::path(folder)) {
    path /= part;
    if (part.empty() || IsDirectory(path)) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    if (!IsDirectory(path)) return path.string() + " is not a folder";
  }
  return "";
}

}  // namespace host
