// The merge of every source of keys (the keyboard, each game controller) into one held state per
// key, and the key-downs and key-ups the game must see. Free of SDL so that it is plain logic.
#pragma once

#include <bitset>
#include <set>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace platform::sdl {

// A set of virtual keys (VK_ codes of platform/keys.h).
using KeySet = std::bitset<256>;

// Which sources hold each key. The game sees a key go down when the first source presses it and
// up only when the last one lets go, so a key held on the keyboard and on a controller at once
// stays down until both have let go.
class KeyHolders {
 public:
  static constexpr int kKeyboard = -1;  // controllers are their (non-negative) SDL instance ids

  // True when `vk` was held by no source before (the game must see it go down).
  bool Press(int source, int vk);
  // True when `source` was the last to hold `vk` (the game must see it go up).
  bool Release(int source, int vk);
  // Makes `source` hold exactly `keys`; appends the key-downs and key-ups the game must see.
  void Hold(int source, const KeySet& keys, std::vector<Event>& out);

  bool IsHeld(int vk) const;

 private:
  std::set<std::pair<int, int>> held_;  // (vk, source)
};

}  // namespace platform::sdl
