// The keyboard and window events: scancodes to VK_ codes by position, F12 and Alt+Enter kept
// from the game, focus and close as platform events.
#include "platform/sdl/input.h"

#include "platform/keys.h"
#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {

int VirtualKeyOf(SDL_Scancode scancode) {
  // By position, so Q, E, Z and C keep their diamond on any layout.
  switch (scancode) {
    case SDL_SCANCODE_Q:
      return 'Q';
    case SDL_SCANCODE_E:
      return 'E';
    case SDL_SCANCODE_Z:
      return 'Z';
    case SDL_SCANCODE_C:
      return 'C';
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    default:
      return 0;
  }
}

int ScancodeOfName(const std::string& name) {
  const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
  return scancode == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(scancode);
}

EventTranslator::EventTranslator() { SetKeys({}); }

void EventTranslator::SetKeys(const std::vector<std::pair<int, int>>& scancode_to_vk) {
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
    vk_of_[code] = VirtualKeyOf(static_cast<SDL_Scancode>(code));
  // Esc and F12 stay where they are, and Esc is no game key to move.
  std::vector<std::pair<int, int>> placed;
  for (const auto& [scancode, vk] : scancode_to_vk) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES || vk == 0 || vk == VK_ESCAPE) continue;
    if (scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_F12) continue;
    placed.emplace_back(scancode, vk);
  }
  // A virtual key the player placed loses its default keys.
  for (const auto& [scancode, vk] : placed) {
    for (int& old : vk_of_)
      if (old == vk) old = 0;
  }
  for (const auto& [scancode, vk] : placed) vk_of_[scancode] = vk;
}

void EventTranslator::Key(const SDL_KeyboardEvent& key, bool down, std::vector<Event>& out) {
  const SDL_Scancode code = key.keysym.scancode;
  if (code < 0 || code >= SDL_NUM_SCANCODES) return;
  // F12 takes a screenshot; the game never sees it.
  if (code == SDL_SCANCODE_F12) {
    if (down && key.repeat == 0) screenshot_requested_ = true;
    return;
  }
  // Alt+Enter belongs to the window, not the game, whatever Enter presses: the whole press, its
  // repeats and its release. An Enter the game already holds stays the game's when Alt comes
  // down later (its repeats then carry Alt), so its release still reaches the game.
  if (down && swallowed_[code]) return;
  if (down && !held_[code] && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
      (key.keysym.mod & KMOD_ALT) != 0) {
    if (key.repeat == 0) toggle_requested_ = true;
    swallowed_[code] = true;
    return;
  }
  const int vk = vk_of_[code];
  if (down) {
    if (vk == 0) return;
    // Repeats pass as further key-downs, as the window procedure would see them.
    held_[code] = true;
    holders_.Press(KeyHolders::kKeyboard, vk);
    out.push_back(Event{EventKind::kKeyDown, vk});
    return;
  }
  if (swallowed_[code]) {
    swallowed_[code] = false;
    return;
  }
  if (vk == 0 || !held_[code]) return;
  held_[code] = false;
  // Keys that press one game key (Enter and keypad Enter) are one key to it: up when all are.
  for (int other = 0; other < SDL_NUM_SCANCODES; ++other) {
    if (held_[other] && vk_of_[other] == vk) return;
  }
  if (holders_.Release(KeyHolders::kKeyboard, vk)) out.push_back(Event{EventKind::kKeyUp, vk});
}

void EventTranslator::Translate(const SDL_Event& event, std::vector<Event>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
      Key(event.key, true, out);
      break;
    case SDL_KEYUP:
      Key(event.key, false, out);
      break;
    case SDL_QUIT:
      // The window manager's close (and SIGINT/SIGTERM, which SDL turns into a quit).
      out.push_back(Event{EventKind::kClose});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Event activate{EventKind::kActivate};
        activate.active = true;
        out.push_back(activate);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        out.push_back(Event{EventKind::kActivate});
      }
      break;
    default:
      break;
  }
}

}  // namespace platform::sdl
