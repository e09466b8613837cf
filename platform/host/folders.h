// The host's folders: the program's own place, where the game's data is read and its saves are
// kept, and making and testing a save folder. Each host answers from its own conventions.
#pragma once

#include <string>

namespace host {

struct Folders {
  std::string data;  // empty: the working directory
  std::string save;  // empty: the working directory
  // The player's settings file, read when --config names none; empty: none.
  std::string settings_file{};
  // Where the program's messages go when it has no standard error that anyone sees (a windowed
  // program started without a console); empty: standard error only.
  std::string log_file{};
};

// What decides the folders of the real program.
struct FolderQuery {
  std::string working;           // the working directory
  std::string executable;        // the program's own path; empty when unknown
  std::string user_data;         // the user's data folder; empty when unknown
  std::string user_settings{};   // the user's settings folder; empty when unknown
};

// The host's rules, from what the query found; each host documents its own. A working directory
// that holds bmp/ keeps everything there, as a build's run folder (and the original game's folder)
// does. Otherwise the data is found from the program's own place (Linux: <exe>/../share/karuneo,
// or the program's folder; Windows: data\ beside the program, or the program's folder; the
// browser: /data), and the saves go to the program's folder in the user's data folder. The
// settings file is the program's in the user's settings folder (Linux:
// karuneo/karuneo.conf; Windows: Karuneo\karuneo.conf, the log Karuneo\karuneo.log beside it).
// On Windows a portable.txt or a karuneo.conf beside the program keeps the saves, the settings and
// the log in the program's folder.
Folders ChooseFolders(const FolderQuery& query);

// The query of this process: its working directory, its own path, the user's data folder
// (Linux: $XDG_DATA_HOME when absolute, else ~/.local/share; Windows: %APPDATA%) and settings
// folder (Linux: $XDG_CONFIG_HOME when absolute, else $HOME/.config; Windows: %APPDATA%).
FolderQuery QueryThisProcess();

// --data and --save in place of the host's choice where given: the same on every host.
inline Folders WithOptions(Folders folders, const std::string& data_option,
                           const std::string& save_option) {
  if (!data_option.empty()) folders.data = data_option;
  if (!save_option.empty()) folders.save = save_option;
  return folders;
}

// Empty when the save folder exists and can be written, or can be made; else why not, in one
// line ("cannot write the save folder X: reason").
std::string CheckSaveFolder(const std::string& folder);

// Makes the folder and its missing parents (new ones private to the user); empty on success,
// else the reason.
std::string MakeFolders(const std::string& folder);

}  // namespace host
