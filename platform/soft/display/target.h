// The pixels a device context draws into: a surface, or a memory context's bitmap.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/soft/display/colour.h"
#include "platform/soft/display/dc.h"

namespace soft::detail {

struct Target {
  std::uint8_t* pixels = nullptr;
  std::size_t pitch = 0;
  int width = 0;
  int height = 0;
  int bpp = 32;

  // Null pixels when the context draws nowhere.
  static Target Of(const DeviceContext& dc) {
    Target t;
    if (dc.surface != nullptr) {
      t.pixels = dc.surface->Row(0);
      t.pitch = dc.surface->pitch();
      t.width = dc.surface->width();
      t.height = dc.surface->height();
      t.bpp = dc.surface->bpp();
    } else if (dc.bitmap != nullptr && !dc.bitmap->pixels.empty()) {
      t.pixels = reinterpret_cast<std::uint8_t*>(dc.bitmap->pixels.data());
      t.pitch = static_cast<std::size_t>(dc.bitmap->bitmap_width) * 4;
      t.width = dc.bitmap->bitmap_width;
      t.height = dc.bitmap->bitmap_height;
    }
    return t;
  }

  // The pixel value of a Windows colour here (palette look-ups made current).
  std::uint32_t Value(COLORREF colour) const { return SurfaceValue(colour, bpp); }

  // Unchecked: the caller keeps (x, y) on the target.
  void Put(int x, int y, std::uint32_t value) {
    std::uint8_t* p = pixels + static_cast<std::size_t>(y) * pitch +
                      static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp / 8);
    if (bpp == 8)
      *p = static_cast<std::uint8_t>(value);
    else
      std::memcpy(p, &value, static_cast<std::size_t>(bpp / 8));
  }

  // Fills [left, right) x [top, bottom), cut to the target.
  void Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
            std::uint32_t value) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > width) right = width;
    if (bottom > height) bottom = height;
    for (std::int64_t y = top; y < bottom; ++y)
      for (std::int64_t x = left; x < right; ++x)
        Put(static_cast<int>(x), static_cast<int>(y), value);
  }
};

}  // namespace soft::detail
