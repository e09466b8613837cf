// The desktops' window surface: SDL's own. Where its format is XRGB8888 the presenter draws
// straight into it; any other format gets a kept copy in XRGB8888 whose sent bands are converted.
#include <SDL.h>

#include <vector>

#include "platform/sdl/host/window_surface.h"

namespace host {
namespace {

// Each frame is a Begin and, if that returned true, an End: Begin locks the surface and leaves its
// pointer, size and drawing mode in the fields, and End relies on them to convert, unlock and
// send.
class SdlWindowSurface final : public WindowSurface {
 public:
  explicit SdlWindowSurface(SDL_Window* window) : window_(window) {}

  bool Begin(SurfacePixels& out) override {
    // Re-got every frame: SDL makes a new surface after a size change, and returns the same one
    // cheaply otherwise.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
    // The size is compared too, since a new surface can land at the old one's address.
    out.fresh = surface != surface_ || surface->w != width_ || surface->h != height_;
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // The pitch is handed out in pixels, so a row must be a whole number of 4-byte pixels: 2560
    // bytes give 640.
    direct_ = surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
    out.width = width_;
    out.height = height_;
    if (direct_) {
      out.pixels = static_cast<std::uint32_t*>(surface->pixels);
      out.pitch = static_cast<std::size_t>(surface->pitch) / 4;
    } else {
      const std::size_t size = static_cast<std::size_t>(width_) * height_;
      if (staging_.size() != size) out.fresh = true;
      staging_.resize(size);
      out.pixels = staging_.data();
      out.pitch = static_cast<std::size_t>(width_);
    }
    return true;
  }

  // With `whole` set the bands are ignored; with no bands and `whole` unset the surface is still
  // unlocked but nothing is sent.
  bool End(const SurfaceBand* bands, int count, bool whole) override {
    SDL_Surface* surface = surface_;
    if (!direct_) {
      if (whole) {
        Convert(surface, {0, 0, width_, height_});
      } else {
        for (int i = 0; i < count; ++i) Convert(surface, bands[i]);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    if (count == 0) return true;
    rects_.clear();
    for (int i = 0; i < count; ++i)
      rects_.push_back({bands[i].x, bands[i].y, bands[i].w, bands[i].h});
    return SDL_UpdateWindowSurfaceRects(window_, rects_.data(), count) == 0;
  }

 private:
  void Convert(SDL_Surface* surface, const SurfaceBand& band) {
    if (band.w <= 0 || band.h <= 0) return;
    const int bytes = surface->format->BytesPerPixel;
    // Source offsets count pixels, target offsets bytes: in a 640-wide picture, band x 10, y 2
    // starts at pixel 1290, and on a 16-bit surface of pitch 1280 at byte 2580.
    const std::uint32_t* from =
        staging_.data() + static_cast<std::size_t>(band.y) * width_ + band.x;
    auto* to = static_cast<std::uint8_t*>(surface->pixels) +
               static_cast<std::size_t>(band.y) * surface->pitch +
               static_cast<std::size_t>(band.x) * bytes;
    SDL_ConvertPixels(band.w, band.h, SDL_PIXELFORMAT_RGB888, from, width_ * 4,
                      surface->format->format, to, surface->pitch);
  }

  // Not owned: the window must outlive this object.
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  bool direct_ = false;
  std::vector<std::uint32_t> staging_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

// Getting the surface once here reports failure with SDL's message before any frame is drawn.
std::unique_ptr<WindowSurface> OpenWindowSurface(SDL_Window* window, std::string& error) {
  if (SDL_GetWindowSurface(window) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlWindowSurface>(window);
}

}  // namespace host
