// The host's folders: the program's own place, where the game's data is read and its saves are
// kept, and making and testing a save folder. Each host answers from its own conventions.
#pragma once

#include <string>

namespace host {

struct Folders {
  std::string data;  // empty: the working directory
  std::string save;  // empty: the working directory
};

// What decides the folders of the real program.
struct FolderQuery {
  std::string working;        // the working directory
  std::string executable;     // the program's own path; empty when unknown
  std::string xdg_data_home;  // $XDG_DATA_HOME; empty when unset
  std::string home;           // the user's home folder; empty when unknown
  std::string data_option;    // --data; empty when not given
  std::string save_option;    // --save; empty when not given
};

// A working directory that holds bmp/ keeps everything there, as a build's run folder does.
// Otherwise the data is <exe>/../share/karuneo (an install, found from the program's own place so
// that it can move) or the program's own folder when either holds bmp/, and the saves go to
// $XDG_DATA_HOME/karuneo (an XDG_DATA_HOME that is not absolute is ignored), by default
// ~/.local/share/karuneo. --data and --save override either.
Folders ChooseFolders(const FolderQuery& query);

// The query of this process: its working directory, its own path, its environment.
FolderQuery QueryThisProcess(std::string data_option, std::string save_option);

// Empty when the save folder exists and can be written, or can be made; else why not, in one
// line ("cannot write the save folder X: reason").
std::string CheckSaveFolder(const std::string& folder);

// Makes the folder and its missing parents (new ones private to the user); empty on success,
// else the reason.
std::string MakeFolders(const std::string& folder);

}  // namespace host
