#include "platform/sdl/video.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/soft/display/palette_rgb.h"

namespace platform::sdl {

bool Video::Start() {
  if (started_) return true;
  // The display mode never changes, so losing focus need not minimise the window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Pacing is ours (see pacing.h); vsync would tie the game to the monitor's rate.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // A real display only: without one SDL would fall back to an invisible offscreen window. An
  // explicit SDL_VIDEODRIVER still wins over this.
  SDL_SetHint(SDL_HINT_VIDEODRIVER,
              std::getenv("WAYLAND_DISPLAY") != nullptr ? "x11,wayland" : "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  started_ = true;
  return true;
}

bool Video::Open(const char* caption_utf8) {
  if (window_ != nullptr) return true;
  if (!Start()) return false;
  // Full screen is made at the desktop's size, so that it covers the screen even where no window
  // manager takes it to fullscreen.
  int width = DesktopWidth(), height = DesktopHeight();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (start_windowed_) {
    windowed_once_ = true;
    const int scale = WindowScale(0, 640, 480);
    width = 640 * scale;
    height = 480 * scale;
  } else {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow(caption_utf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (window_ == nullptr) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  renderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error_ = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    renderer_name_ = info.name;
    targets_supported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    max_texture_ = info.max_texture_width < info.max_texture_height ? info.max_texture_width
                                                                    : info.max_texture_height;
  }
  SetCursorVisible(false);
  return true;
}

void Video::Close() {
  DropTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  started_ = false;
}

int Video::DesktopWidth() {
  SDL_DisplayMode mode{};
  if (started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.w;
  return 640;
}

int Video::DesktopHeight() {
  SDL_DisplayMode mode{};
  if (started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.h;
  return 480;
}

void Video::SetCursorVisible(bool visible) {
  if (started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Video::is_fullscreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

int Video::WindowScale(int display, int width, int height) const {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 &&
      (usable.w < width * 2 || usable.h < height * 2))
    return 1;
  return 2;
}

void Video::ToggleFullscreen() {
  if (window_ == nullptr) return;
  if (!is_fullscreen()) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  if (windowed_once_) return;  // later toggles keep the size the player gave it
  windowed_once_ = true;
  const int width = stream_w_ > 0 ? stream_w_ : 640;
  const int height = stream_h_ > 0 ? stream_h_ : 480;
  const int scale = WindowScale(SDL_GetWindowDisplayIndex(window_), width, height);
  SDL_SetWindowSize(window_, width * scale, height * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Video::DropTextures() {
  if (stream_ != nullptr) SDL_DestroyTexture(stream_);
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  stream_ = scaled_ = nullptr;
  stream_w_ = stream_h_ = scaled_w_ = scaled_h_ = 0;
}

bool Video::MakeStreamTexture(int width, int height) {
  if (stream_ != nullptr && stream_w_ == width && stream_h_ == height) return true;
  if (stream_ != nullptr) SDL_DestroyTexture(stream_);
  stream_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                              height);
  if (stream_ == nullptr) return false;
  SDL_SetTextureScaleMode(stream_, SDL_ScaleModeNearest);
  stream_w_ = width;
  stream_h_ = height;
  return true;
}

bool Video::MakeScaledTexture(int width, int height) {
  if (scaled_ != nullptr && scaled_w_ == width && scaled_h_ == height) return true;
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  scaled_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (scaled_ == nullptr) return false;
  SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  scaled_w_ = width;
  scaled_h_ = height;
  return true;
}

void Video::Upload(const Picture& picture) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(stream_, nullptr, &pixels, &pitch) != 0) return;
  soft::PaletteToRgb(picture, static_cast<std::uint32_t*>(pixels),
                     static_cast<std::size_t>(pitch) / sizeof(std::uint32_t));
  SDL_UnlockTexture(stream_);
}

void Video::Show(const Picture& picture) {
  if (renderer_ == nullptr || picture.pixels == nullptr || picture.palette == nullptr ||
      picture.width <= 0 || picture.height <= 0)
    return;
  // Nothing can be seen: skip the work, the pacing still runs.
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return;
  if (!MakeStreamTexture(picture.width, picture.height)) return;
  Upload(picture);

  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return;
  layout_ = ComputeLayout(out_w, out_h, picture.width, picture.height, max_texture_);
  const SDL_Rect dest{layout_.dest.x, layout_.dest.y, layout_.dest.w, layout_.dest.h};
  const int whole_w = picture.width * layout_.whole_scale;
  const int whole_h = picture.height * layout_.whole_scale;

  SDL_Texture* source = stream_;
  // Only a fractional remainder needs the smoothing pass.
  if ((dest.w != whole_w || dest.h != whole_h) && targets_supported_ &&
      MakeScaledTexture(whole_w, whole_h) && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
    SDL_RenderCopy(renderer_, stream_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = scaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

}  // namespace platform::sdl
