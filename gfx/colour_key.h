// The transparent colour of a bitmap surface: its top-left pixel, read at the display's depth.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx {

// The bytes a pixel of `bit_depth` bits spans for the key: 1, 2, 3 or 4; any other depth 4.
std::size_t ColourKeyBytes(std::int32_t bit_depth);

// The little-endian value of the first ColourKeyBytes(bit_depth) bytes of `pixels`, of which at
// most `available` are read.
std::uint32_t ColourKeyFromPixels(const std::uint8_t* pixels, std::size_t available,
                                  std::int32_t bit_depth);

}  // namespace gfx
