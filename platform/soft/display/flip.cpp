// Flip: the back buffer's memory becomes the front's, and the new front is shown.
#include <cstring>

#include "platform/backend.h"
#include "platform/soft/display/objects.h"
#include "platform/soft/faults.h"

namespace soft::detail {

// Swaps the pixel storage of a primary and its back buffer, then passes the new front to the
// current backend. No pixels are copied by the swap, so the back buffer afterwards holds the
// picture shown before; this needs both to share one size and depth. An 8-bit picture goes out
// directly with the palette in effect, while Present turns deeper ones into cube indices in a
// scratch buffer.
HRESULT SoftSurface::Flip(DirectDrawSurface*, DWORD) {
  if (const HRESULT fault = TakeFault("Flip")) return fault;
  if (back_ == nullptr) return DDERR_NOTFLIPPABLE;
  if (Lost()) return DDERR_SURFACELOST;
  pixels_.swap(back_->pixels_);
  Present();
  return DD_OK;
}

void SoftSurface::Present() {
  platform::Picture picture{pixels_.data(), width_, height_, static_cast<int>(pitch_),
                            PaletteInEffect()};
  if (bpp_ != 8) {
    // The backends show 8-bit pictures: deeper modes go through the 3-3-2 cube.
    present_scratch_.resize(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* row = Row(y);
      std::uint8_t* out = present_scratch_.data() + static_cast<std::size_t>(y) * width_;
      for (int x = 0; x < width_; ++x) {
        std::uint32_t v = 0;
        // Pixels of two or three bytes fill only part of v, so it must start at zero.
        std::memcpy(&v, row + static_cast<std::size_t>(x) * bytes_per_pixel(), bytes_per_pixel());
        std::uint32_t r, g, b;
        if (bpp_ == 16) {
          r = ((v >> 11) & 31) << 3;
          g = ((v >> 5) & 63) << 2;
          b = (v & 31) << 3;
        } else {
          r = (v >> 16) & 255;
          g = (v >> 8) & 255;
          b = v & 255;
        }
        // For example r 248, g 128, b 64 gives 224 + 16 + 1 = 241.
        out[x] = static_cast<std::uint8_t>(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
      }
    }
    picture = platform::Picture{present_scratch_.data(), width_, height_, width_, CubePalette()};
  }
  platform::CurrentBackend().Present(picture);
}

}  // namespace soft::detail
