/*
 * Turns an 8-bit picture into 32-bit pixels by packing its 256 palette entries once, then looking
 * up every pixel row by row.
 */
#include "platform/sdl/convert.h"

#include <cstddef>

namespace platform::sdl {

void ConvertPicture(const Picture& picture, std::uint32_t* out, int out_pitch) {
  std::uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = picture.palette[i];
    // Red 255, green 128, blue 0 packs to 0x00FF8000; the top byte stays zero.
    lut[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
    auto* dst = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                 static_cast<std::ptrdiff_t>(y) * out_pitch);
    for (int x = 0; x < picture.width; ++x) dst[x] = lut[src[x]];
  }
}

}  // namespace platform::sdl
