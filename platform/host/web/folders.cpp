// The browser's folders: the page's file package holds the game's data in /data, and /save is
// the browser's storage (IndexedDB), mounted by the page before the program starts.
#include "platform/host/folders.h"

#include <filesystem>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

// The page's own places: there is no program file and no user folder to look at.
Folders ChooseFolders(const FolderQuery&) { return Folders{"/data", "/save"}; }

FolderQuery QueryThisProcess() {
  FolderQuery query;
  std::error_code error;
  query.working = fs::current_path(error).string();
  return query;
}

}  // namespace host
