// PadMapping (a controller's buttons and left stick as the game's keys) and KeyHolders (which
// sources hold each key), plain logic without SDL.
#include "platform/sdl/gamepad_map.h"

#include "platform/keys.h"

namespace platform::sdl {
namespace {

// The keys of one direction, each axis -1, 0 or 1 (up and left negative).
void AddDirection(int x, int y, KeySet& keys) {
  if (y == 0) return;  // left or right alone means nothing to the game
  if (x == 0) {
    keys.set(y < 0 ? VK_UP : VK_DOWN);
  } else if (y < 0) {
    keys.set(x < 0 ? 'Q' : 'E');
  } else {
    keys.set(x < 0 ? 'Z' : 'C');
  }
}

}  // namespace

void PadMapping::SetButton(PadButton button, bool down) {
  if (button == PadButton::kCount) return;
  buttons_[static_cast<int>(button)] = down;
}

void PadMapping::SetAxis(PadAxis axis, int value) {
  int& pushed = stick_[axis == PadAxis::kLeftX ? 0 : 1];
  const int side = value < 0 ? -1 : 1;
  const int magnitude = value < 0 ? -value : value;
  if (magnitude >= kStickPushed) {
    pushed = side;
  } else if (magnitude < kStickBack || pushed != side) {
    // Between the two marks the stick keeps its state, unless it has crossed the middle.
    pushed = 0;
  }
}

KeySet PadMapping::HeldKeys() const {
  const auto held = [this](PadButton button) { return buttons_[static_cast<int>(button)]; };
  KeySet keys;
  AddDirection(stick_[0], stick_[1], keys);
  AddDirection(held(PadButton::kDpadRight) - held(PadButton::kDpadLeft),
               held(PadButton::kDpadDown) - held(PadButton::kDpadUp), keys);
  if (held(PadButton::kSouth) || held(PadButton::kRightShoulder)) keys.set(VK_SPACE);
  // East as well as Start, so that the menus work with the thumb on the face buttons.
  if (held(PadButton::kStart) || held(PadButton::kEast)) keys.set(VK_RETURN);
  if (held(PadButton::kBack)) keys.set(VK_TAB);
  return keys;
}

}  // namespace platform::sdl
