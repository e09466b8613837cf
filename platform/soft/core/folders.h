// Where the files of relative names live on the host. The game's assets (names under bmp\,
// wave\ and midi\) are read from the data folder; every other relative name (the score files)
// lives in the save folder. Both are the working directory unless the program sets them, which
// only the real program does; the layers above never learn of either. Below the seam.
#pragma once

#include <string>

namespace soft {

struct Folders {
  std::string data;  // empty: the working directory
  std::string save;  // empty: the working directory
};

// Set once at start, before anything is opened.
void SetFolders(Folders folders);
const Folders& CurrentFolders();

// The host path of a relative name (separators already '/', any leading "./" dropped): in the
// data folder for an asset, in the save folder for anything else. The save folder is made, with
// its parents, the first time a name is placed in it; if that fails the name still maps there
// and opening it fails, as any unwritable file does.
std::string PlaceRelativeName(const std::string& name);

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

// The query of this process: its working directory, /proc/self/exe, its environment.
FolderQuery QueryThisProcess(std::string data_option, std::string save_option);

// Empty when the save folder exists and can be written, or can be made; else why not, in one
// line ("cannot write the save folder X: reason").
std::string CheckSaveFolder(const std::string& folder);

// Makes the folder and its missing parents (new ones private to the user); empty on success,
// else the reason.
std::string MakeFolders(const std::string& folder);

}  // namespace soft
