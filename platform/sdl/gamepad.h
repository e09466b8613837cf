// Game controllers through SDL's GameController API, hot-plugged. They reach the game as key
// events, merged with the keyboard's through KeyHolders, so the game still only polls key states.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/gamepad_map.h"

namespace platform::sdl {

// A controller mappings file larger than this is skipped (SDL would read it whole).
constexpr std::uintmax_t kMaxMappingsBytes = std::uintmax_t{16} << 20;

class Gamepads {
 public:
  using Note = std::function<void(const std::string& utf8)>;  // one line of debug output

  // Starts SDL's controller support (SDL reads SDL_GAMECONTROLLERCONFIG itself), then adds the
  // mappings in `mappings_file` if it names a file. Controllers already connected arrive as
  // events, like those plugged in later. False, with a note, when SDL cannot start it.
  bool Start(const std::string& mappings_file, Note note);
  // Closes every controller, releasing what each held, and stops SDL's controller support.
  void Stop(KeyHolders& holders, std::vector<Event>& out);

  // Acts on SDL's controller events and appends the key events they mean; others are ignored.
  void Translate(const SDL_Event& event, KeyHolders& holders, std::vector<Event>& out);

  int open_count() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad {
    SDL_GameController* controller;
    PadMapping mapping;
  };

  void Open(int device_index, KeyHolders& holders, std::vector<Event>& out);
  void Close(SDL_JoystickID id, KeyHolders& holders, std::vector<Event>& out);
  // Takes the controller's buttons and stick afresh from SDL.
  void ReadState(SDL_JoystickID id, Pad& pad, KeyHolders& holders, std::vector<Event>& out);
  void AddMappings(const std::string& mappings_file);

  std::map<SDL_JoystickID, Pad> pads_;
  bool started_ = false;
  Note note_;
};

}  // namespace platform::sdl
