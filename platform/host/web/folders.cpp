// The browser's folders: the page's file package holds the game's data in /data, and /save is
// the browser's storage (IndexedDB), mounted by the page before the program starts.
#include "platform/host/folders.h"

#include <filesystem>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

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

}  // namespace host
