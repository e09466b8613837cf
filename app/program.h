// The game's program, the same on every host that plays it in a window (the desktop, the page):
// the command line over the settings file, the folders, then one session on the backend that the
// program's entry installs (programs/). The entry names the backend; this names none.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "platform/host/folders.h"

namespace app {

// What a program's entry brings: its backend, and what only that backend knows.
struct Frontend {
  // The key positions of the settings file's key names ([keys]).
  KeyLookup key_lookup;
  // Installs the backend and the platform's settings, with what the player asked for: the
  // options, the settings file's keys, and the folders chosen for the game's files.
  std::function<void(const Options& options, const SettingsFile& settings,
                     const host::Folders& folders)>
      install;
  // After the game: output the player asked for (a log) was lost, which is not a success.
  std::function<bool()> output_lost;
};

// `arguments`: the program's arguments after its name, in UTF-8 (host::ProgramArguments).
// Returns the program's exit code.
int RunProgram(const std::vector<std::string>& arguments, const Frontend& frontend);

}  // namespace app
