// PaletteToRgb: a flipped 8-bit picture through its palette into XRGB pixels for the backends.
#include "platform/soft/display/palette_rgb.h"

#include <cstring>

namespace soft {

// Converts palette indices to 0x00RRGGBB words by building a 256-entry table once per picture and
// looking every pixel up in it. Source rows are stepped by the picture's pitch in bytes, output
// rows by out_pitch in pixels, so the two need not match.
void PaletteToRgb(const platform::Picture& picture, std::uint32_t* out, std::size_t out_pitch) {
  if (picture.pixels == nullptr || picture.palette == nullptr || out == nullptr ||
      picture.width <= 0 || picture.height <= 0)
    return;
  std::uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = picture.palette[i];
    lut[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }
  const auto width = static_cast<std::size_t>(picture.width);
  if (out_pitch == 0) out_pitch = width;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
    std::uint32_t* dst = out + static_cast<std::size_t>(y) * out_pitch;
    std::size_t x = 0;
    // Eight pixels per load: the table look-ups are the whole cost.
    for (; x + 8 <= width; x += 8) {
      std::uint64_t eight;
      // memcpy lets the load start at any address. The lowest byte is taken as the leftmost pixel,
      // which relies on little-endian order.
      std::memcpy(&eight, row + x, 8);
      dst[x + 0] = lut[eight & 0xFF];
      dst[x + 1] = lut[(eight >> 8) & 0xFF];
      dst[x + 2] = lut[(eight >> 16) & 0xFF];
      dst[x + 3] = lut[(eight >> 24) & 0xFF];
      dst[x + 4] = lut[(eight >> 32) & 0xFF];
      dst[x + 5] = lut[(eight >> 40) & 0xFF];
      dst[x + 6] = lut[(eight >> 48) & 0xFF];
      dst[x + 7] = lut[eight >> 56];
    }
    // Finishes the row: a width of 643 takes 80 loads, then 3 single pixels.
    for (; x < width; ++x) dst[x] = lut[row[x]];
  }
}

}  // namespace soft
