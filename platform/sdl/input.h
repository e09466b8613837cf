// Keyboard, window and focus events from SDL, turned into the platform's events.
#pragma once

#include <SDL.h>

#include <array>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/key_holders.h"

namespace platform::sdl {

// The virtual key of a physical key position by default, or 0 for keys the game does not read.
int VirtualKeyOf(SDL_Scancode scancode);

class EventTranslator {
 public:
  EventTranslator();

  // The player's keys: each pair a key position and the virtual key it presses, in place of the
  // defaults of those virtual keys. Esc, Alt+Enter and F12 stay where they are. Empty: defaults.
  void SetKeys(const std::vector<std::pair<int, int>>& scancode_to_vk);

  // Appends what `event` means to the game. Alt+Enter is kept from the game; TakeToggleRequest()
  // tells of it instead.
  void Translate(const SDL_Event& event, std::vector<Event>& out);

  bool TakeToggleRequest() {
    const bool requested = toggle_requested_;
    toggle_requested_ = false;
    return requested;
  }
  // F12, kept from the game like Alt+Enter.
  bool TakeScreenshotRequest() {
    const bool requested = screenshot_requested_;
    screenshot_requested_ = false;
    return requested;
  }

  // Who holds each game key; controllers add their holds here, so a key is up only when no
  // source holds it.
  KeyHolders& holders() { return holders_; }

 private:
  void Key(const SDL_KeyboardEvent& key, bool down, std::vector<Event>& out);

  std::array<int, SDL_NUM_SCANCODES> vk_of_{};
  std::array<bool, SDL_NUM_SCANCODES> held_{};
  std::array<bool, SDL_NUM_SCANCODES> swallowed_{};
  bool toggle_requested_ = false;
  KeyHolders holders_;
  bool screenshot_requested_ = false;
};

}  // namespace platform::sdl
