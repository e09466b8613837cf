// The window and its presentation: the 8-bit picture through its palette into a streaming texture,
// a whole-multiple nearest-neighbour upscale into a render target, then a smooth scale to the
// largest 4:3 rectangle of the output with black borders ("sharp bilinear").
#pragma once

#include <SDL.h>

#include <string>

#include "platform/backend.h"
#include "platform/sdl/layout.h"

namespace platform::sdl {

class Video {
 public:
  ~Video() { Close(); }

  // Starts SDL's video once; false (and the reason in error()) when there is no display.
  bool Start();
  const std::string& error() const { return error_; }

  // Fullscreen on the desktop as it is (no mode change), or the window ToggleFullscreen gives.
  bool Open(const char* caption_utf8);
  void set_start_windowed(bool windowed) { start_windowed_ = windowed; }
  void Close();
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }

  // The desktop's size, once started (640 x 480 before).
  int DesktopWidth();
  int DesktopHeight();

  void SetCursorVisible(bool visible);
  // Fullscreen <-> a resizable window, twice the picture's size where that fits.
  void ToggleFullscreen();
  bool is_fullscreen() const;
  // Textures are gone after a device reset and are made again on the next frame.
  void DropTextures();

  // Draws the picture and hands it to the display; does not wait.
  void Show(const Picture& picture);
  const Layout& last_layout() const { return layout_; }
  const char* renderer_name() const { return renderer_name_; }

 private:
  bool MakeStreamTexture(int width, int height);
  bool MakeScaledTexture(int width, int height);
  void Upload(const Picture& picture);
  // 2 where twice the picture fits the display's usable area, else 1.
  int WindowScale(int display, int width, int height) const;

  bool started_ = false;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  const char* renderer_name_ = "";
  bool targets_supported_ = false;
  int max_texture_ = 0;
  SDL_Texture* stream_ = nullptr;  // picture size, nearest
  int stream_w_ = 0, stream_h_ = 0;
  SDL_Texture* scaled_ = nullptr;  // picture size times the whole scale, linear
  int scaled_w_ = 0, scaled_h_ = 0;
  bool start_windowed_ = false;
  bool windowed_once_ = false;
  Layout layout_;
};

}  // namespace platform::sdl
