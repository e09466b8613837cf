// What a game controller means to the game: its buttons and left stick as keys of the key table.
// Free of SDL so that it is plain logic; platform/sdl/gamepad.cpp feeds it from SDL's events, and
// KeyHolders (key_holders.h) merges its keys with the keyboard's.
#pragma once

#include <array>

#include "platform/sdl/key_holders.h"

namespace platform::sdl {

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

}  // namespace platform::sdl
