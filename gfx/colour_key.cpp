// The colour key of a bitmap surface: its first pixel's bytes at the display's depth.
#include "gfx/colour_key.h"

namespace gfx {

std::size_t ColourKeyBytes(std::int32_t bit_depth) {
  switch (bit_depth) {
    case 8:
      return 1;
    case 16:
      return 2;
    case 24:
      return 3;
    default:
      return 4;
  }
}

std::uint32_t ColourKeyFromPixels(const std::uint8_t* pixels, std::size_t available,
                                  std::int32_t bit_depth) {
  std::size_t bytes = ColourKeyBytes(bit_depth);
  if (bytes > available) bytes = available;
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < bytes; ++i) key |= static_cast<std::uint32_t>(pixels[i]) << (8 * i);
  return key;
}

}  // namespace gfx
