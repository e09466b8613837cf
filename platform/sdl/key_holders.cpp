// Which sources hold each key: a key goes down with its first holder and up with its last.
#include "platform/sdl/key_holders.h"

#include <limits>

namespace platform::sdl {

bool KeyHolders::IsHeld(int vk) const {
  const auto first = held_.lower_bound({vk, std::numeric_limits<int>::min()});
  return first != held_.end() && first->first == vk;
}

bool KeyHolders::Press(int source, int vk) {
  const bool was_held = IsHeld(vk);
  held_.insert({vk, source});
  return !was_held;
}

bool KeyHolders::Release(int source, int vk) {
  if (held_.erase({vk, source}) == 0) return false;
  return !IsHeld(vk);
}

void KeyHolders::Hold(int source, const KeySet& keys, std::vector<Event>& out) {
  for (int vk = 0; vk < static_cast<int>(keys.size()); ++vk) {
    const bool holds = held_.count({vk, source}) != 0;
    if (keys.test(vk) && !holds) {
      if (Press(source, vk)) out.push_back(Event{EventKind::kKeyDown, vk});
    } else if (!keys.test(vk) && holds) {
      if (Release(source, vk)) out.push_back(Event{EventKind::kKeyUp, vk});
    }
  }
}

}  // namespace platform::sdl
