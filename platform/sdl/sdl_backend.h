// The SDL2 backend: the real window, 60 Hz pacing, keyboard, controllers and audio device.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::sdl {

// How the program was asked to run (from the command line); the defaults are a plain start.
struct Settings {
  enum class Vsync { kAuto, kOn, kOff };
  enum class Renderer { kAuto, kGpu, kSoftware };

  bool windowed = false;  // start in a window instead of full screen
  Vsync vsync = Vsync::kAuto;
  Renderer renderer = Renderer::kAuto;
  bool gamepad = true;   // open game controllers
  bool debug = false;    // debug output on stderr
  std::string log_path;  // debug output and message boxes appended here; empty: none

  // SDL's controller mappings, added at start when this names a file; empty: none.
  std::string controller_mappings_file;

  // The player's keys: key positions (SDL scancodes) and the virtual keys they press, in place
  // of those virtual keys' default keys; empty: the defaults.
  std::vector<std::pair<int, int>> keys;
};

// The key position (SDL scancode) that SDL names `name` ("Q", "Keypad Enter", any case), or -1:
// the settings file's key names. Needs no SDL_Init.
int ScancodeOfName(const std::string& name);

// Installs the backend. SDL's video is opened when the window is made (CreateWindowExA).
void Install(const Settings& settings = {});

// The --log file could not be written (said once on stderr when it happened).
bool LogLost();

}  // namespace platform::sdl
