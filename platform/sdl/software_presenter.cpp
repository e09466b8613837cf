// The picture drawn by the CPU straight into the window's own surface (the host's: SDL's on the
// desktops, the canvas in the browser): no OpenGL at all. Each frame draws and sends only the rows
// of the picture's rectangle that changed; the whole window, black borders and all, goes after the
// window changed.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sdl/host/window_surface.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/presenter.h"

namespace platform::sdl {
namespace {

class SoftwarePresenter final : public Presenter {
 public:
  explicit SoftwarePresenter(std::unique_ptr<host::WindowSurface> surface)
      : surface_(std::move(surface)) {}

  const char* name() const override { return "software"; }
  void WindowChanged() override { full_update_ = true; }

  void Show(const Picture& picture) override {
    host::SurfacePixels out;
    if (!surface_->Begin(out)) return;
    if (out.fresh) full_update_ = true;
    layout_ = ComputeLayout(out.width, out.height, picture.width, picture.height);
    // The surface keeps what was drawn into it: after the first frame only the rows that changed
    // are drawn and sent.
    scaler_.Draw(picture, layout_, out.pixels, out.width, out.height, out.pitch, full_update_,
                 !full_update_);
    if (full_update_) {
      if (surface_->End(nullptr, 0, true)) full_update_ = false;
      return;
    }
    bands_.clear();
    for (const RowBand& band : scaler_.drawn())
      bands_.push_back({layout_.dest.x, band.y, layout_.dest.w, band.h});
    // Many thin bands cost more requests than the rows between them do.
    if (bands_.size() > kMaxBands) {
      const host::SurfaceBand& last = bands_.back();
      bands_ = {
          {layout_.dest.x, bands_.front().y, layout_.dest.w, last.y + last.h - bands_.front().y}};
    }
    if (!surface_->End(bands_.data(), static_cast<int>(bands_.size()), false)) full_update_ = true;
  }

 private:
  std::unique_ptr<host::WindowSurface> surface_;
  bool full_update_ = true;
  static constexpr std::size_t kMaxBands = 16;
  PictureScaler scaler_;
  std::vector<host::SurfaceBand> bands_;
};

}  // namespace

std::unique_ptr<Presenter> MakeSoftwarePresenter(SDL_Window* window, std::string& error) {
  std::unique_ptr<host::WindowSurface> surface = host::OpenWindowSurface(window, error);
  if (!surface) return nullptr;
  return std::make_unique<SoftwarePresenter>(std::move(surface));
}

}  // namespace platform::sdl
