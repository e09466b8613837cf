// The names of the keys the game reads, as key scripts and replays write them ("Q", "Space",
// "Esc"): one table for every reader and writer of those lines.
#pragma once

#include <string_view>

#include "platform/keys.h"

namespace platform {

struct KeyName {
  const char* name;
  int virtual_key;
};

inline constexpr KeyName kKeyNames[] = {
    {"Q", 'Q'},      {"E", 'E'},           {"Z", 'Z'},    {"C", 'C'},        {"Space", VK_SPACE},
    {"Tab", VK_TAB}, {"Enter", VK_RETURN}, {"Up", VK_UP}, {"Down", VK_DOWN}, {"Esc", VK_ESCAPE},
};

// What an unknown key name is told.
inline constexpr char kKeyNamesHint[] = "(one of Q E Z C Space Tab Enter Up Down Esc)";

// 0 for no key of the game.
inline int VirtualKeyNamed(std::string_view name) {
  for (const KeyName& key : kKeyNames)
    if (name == key.name) return key.virtual_key;
  return 0;
}

// Null for keys the game ignores.
inline const char* KeyNameOf(int virtual_key) {
  for (const KeyName& key : kKeyNames)
    if (key.virtual_key == virtual_key) return key.name;
  return nullptr;
}

}  // namespace platform
