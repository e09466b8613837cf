// What a game controller means to the game: its buttons and left stick as keys of the key table,
// and the merge of every source (keyboard, each controller) into one held state per key. Free of
// SDL so that it is plain logic; platform/sdl/gamepad.cpp feeds it from SDL's events.
#pragma once

#include <array>
#include <bitset>
#include <set>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace platform::sdl {

// A set of virtual keys (VK_ codes of platform/keys.h).
using KeySet = std::bitset<256>;

enum class PadButton {
  kSouth,  // A on an Xbox pad, cross on a PlayStation pad
  kEast,   // B, circle
  kWest,
  kNorth,
  kBack,
  kGuide,
  kStart,
  kLeftStick,
  kRightStick,
  kLeftShoulder,
  kRightShoulder,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kCount
};

enum class PadAxis { kLeftX, kLeftY };

// A stick axis counts as pushed from a third of its range on and as back only below a quarter,
// so a stick resting near the edge does not chatter.
constexpr int kStickPushed = 32768 / 3;
constexpr int kStickBack = 32768 / 4;

// One controller's buttons and left stick, and the keys they hold.
class PadMapping {
 public:
  void SetButton(PadButton button, bool down);
  // `value` as SDL gives it: -32768 (left, up) to 32767 (right, down).
  void SetAxis(PadAxis axis, int value);

  // Diagonals (stick or D-pad) launch: Q, E, Z, C; straight up or down: Up, Down; south button
  // and right shoulder: Space; Start and east button: Enter; Back: Tab. Nothing gives Esc.
  KeySet HeldKeys() const;

 private:
  std::array<bool, static_cast<int>(PadButton::kCount)> buttons_{};
  std::array<int, 2> stick_{};  // per axis after the dead zone: -1, 0 or 1
};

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
