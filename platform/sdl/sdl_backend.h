// The SDL2 backend: the real window, 60 Hz pacing, keyboard and audio device.
#pragma once

namespace platform::sdl {

// Installs the backend. SDL's video is opened when the window is made (CreateWindowExA).
void Install();

}  // namespace platform::sdl
