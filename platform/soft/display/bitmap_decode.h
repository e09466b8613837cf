// Decoding of Windows bitmap files (every kind SDL2's reader takes) into 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace soft {

// Bitmaps larger than this on a side are refused before anything is allocated.
constexpr int kMaxBitmapSide = 16384;

struct DecodedBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first, `width` pixels a row
};

// Reads only `size` bytes from `data`. Nothing for a damaged, truncated or absurd file.
std::optional<DecodedBitmap> DecodeBitmap(const std::uint8_t* data, std::size_t size);

}  // namespace soft
