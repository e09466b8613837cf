// The picture drawn by the CPU straight into the window's own surface: no OpenGL at all. Each
// frame draws and sends only the rows of the picture's rectangle that changed; the whole window,
// black borders and all, goes after the window changed.
#include <cstdint>
#include <vector>

#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/presenter.h"

namespace platform::sdl {
namespace {

class SoftwarePresenter final : public Presenter {
 public:
  explicit SoftwarePresenter(SDL_Window* window) : window_(window) {}

  const char* name() const override { return "software"; }
  void WindowChanged() override { full_update_ = true; }

  void Show(const Picture& picture) override {
    // Re-got every frame: SDL makes a new surface after a size change, and returns the same one
    // cheaply otherwise.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) {
      surface_ = surface;
      surface_w_ = surface->w;
      surface_h_ = surface->h;
      full_update_ = true;
    }
    layout_ = ComputeLayout(surface->w, surface->h, picture.width, picture.height);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The scaler writes XRGB8888; any other surface format gets it through a conversion.
    const bool direct =
        surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
    if (direct) {
      // The surface keeps what was drawn into it: after the first frame only the rows that
      // changed are drawn and sent.
      scaler_.Draw(picture, layout_, static_cast<std::uint32_t*>(surface->pixels), surface->w,
                   surface->h, static_cast<std::size_t>(surface->pitch) / 4, full_update_,
                   !full_update_);
    } else {
      staging_.resize(static_cast<std::size_t>(surface->w) * surface->h);
      scaler_.Draw(picture, layout_, staging_.data(), surface->w, surface->h,
                   static_cast<std::size_t>(surface->w));
      SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, staging_.data(),
                        surface->w * 4, surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (full_update_) {
      if (SDL_UpdateWindowSurface(window_) == 0) full_update_ = false;
      return;
    }
    rects_.clear();
    if (!direct) {
      rects_.push_back({layout_.dest.x, layout_.dest.y, layout_.dest.w, layout_.dest.h});
    } else {
      for (const RowBand& band : scaler_.drawn())
        rects_.push_back({layout_.dest.x, band.y, layout_.dest.w, band.h});
      // Many thin bands cost more requests than the rows between them do.
      if (rects_.size() > kMaxRects) {
        const SDL_Rect& last = rects_.back();
        rects_ = {
            {layout_.dest.x, rects_.front().y, layout_.dest.w, last.y + last.h - rects_.front().y}};
      }
    }
    if (!rects_.empty())
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  bool full_update_ = true;
  static constexpr std::size_t kMaxRects = 16;
  PictureScaler scaler_;
  std::vector<std::uint32_t> staging_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<Presenter> MakeSoftwarePresenter(SDL_Window* window) {
  return std::make_unique<SoftwarePresenter>(window);
}

}  // namespace platform::sdl
