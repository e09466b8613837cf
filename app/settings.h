// The settings file (karuneo.conf): what a player keeps between sessions, read before the window
// opens and laid under the command line. Called by main(); the program never writes the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace app {

// A key position (SDL scancode) by its name ("Q", "Keypad Enter", any case); -1 when no key has
// that name.
using KeyLookup = std::function<int(const std::string& name)>;

// One of the game's keys that the file can move: its name in [keys], its virtual key, and the
// keys that press it by default (names as in the file).
struct GameKey {
  const char* name;
  int vk;
  const char* defaults;
};
// launch-up-left, launch-up-right, launch-down-left, launch-down-right, guard, go-on, title,
// menu-up, menu-down, in that order.
const std::vector<GameKey>& GameKeys();

// A game key and the key positions that press it.
struct KeyBinding {
  int vk = 0;
  std::vector<int> scancodes;
};

struct SettingsFile {
  Options options;                    // the defaults, under the file's settings
  std::vector<KeyBinding> keys;       // every game key of GameKeys(), in order: the file's or
                                      // the default keys
  std::vector<std::string> problems;  // one line per wrong line: "FILE:LINE: what is wrong"
};

// The file's text; `path` names it in the problems. Each wrong line is ignored whole, so its
// setting keeps what it had.
SettingsFile ParseSettings(std::string_view text, const std::string& path, const KeyLookup& lookup);

// The file `named` (--config), or the user's (`users`, the host's place for it; empty: none)
// when `named` is empty. The user's file may be missing; a file that is there but cannot be
// read, or a named file that is missing, is a problem, and the defaults hold.
SettingsFile LoadSettings(const std::string& named, const std::string& users,
                          const KeyLookup& lookup);

}  // namespace app
