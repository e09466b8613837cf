// Small Windows bitmap files written for tests: any depth the reader takes, either row order,
// the common info header sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace display_test {

struct BmpLayout {
  int bits = 8;
  int width = 1;
  int height = 1;
  bool top_down = false;
  int info_size = 40;                  // 12 (core), 40, 108, 124
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, for 1, 4 and 8 bits
  // The stored value of (x, y): an index at 1 to 8 bits, a 5-5-5 value at 16, 0x00RRGGBB above.
  std::function<std::uint32_t(int, int)> pixel;
};

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::vector<std::uint8_t> WriteBmp(const BmpLayout& layout) {
  const bool core = layout.info_size == 12;
  const int entry_bytes = core ? 3 : 4;
  // The core header has no colour count: its table always has an entry for every index.
  std::vector<std::uint32_t> palette = layout.palette;
  if (core && layout.bits <= 8) palette.resize(std::size_t{1} << layout.bits, 0);
  const std::size_t row_bytes =
      (static_cast<std::size_t>(layout.width) * layout.bits + 31) / 32 * 4;
  const std::size_t offset = 14 + layout.info_size + palette.size() * entry_bytes;
  const std::size_t size = offset + row_bytes * layout.height;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLe(out, static_cast<std::uint32_t>(size), 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(offset), 4);
  PutLe(out, static_cast<std::uint32_t>(layout.info_size), 4);
  if (core) {
    PutLe(out, layout.width, 2);
    PutLe(out, layout.height, 2);
    PutLe(out, 1, 2);
    PutLe(out, layout.bits, 2);
  } else {
    PutLe(out, static_cast<std::uint32_t>(layout.width), 4);
    PutLe(out, static_cast<std::uint32_t>(layout.top_down ? -layout.height : layout.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, layout.bits, 2);
    PutLe(out, 0, 4);  // uncompressed
    PutLe(out, static_cast<std::uint32_t>(row_bytes * layout.height), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, static_cast<std::uint32_t>(palette.size()), 4);
    PutLe(out, 0, 4);
    if (layout.info_size >= 108) {
      // The masks of the longer headers, as writers fill them for their depth.
      const bool rgb = layout.bits > 16;
      PutLe(out, rgb ? 0x00FF0000 : layout.bits == 16 ? 0x7C00 : 0, 4);
      PutLe(out, rgb ? 0x0000FF00 : layout.bits == 16 ? 0x03E0 : 0, 4);
      PutLe(out, rgb ? 0x000000FF : layout.bits == 16 ? 0x001F : 0, 4);
      PutLe(out, 0, 4);
      PutLe(out, 0x73524742, 4);  // 'sRGB'
      while (out.size() < 14u + layout.info_size) out.push_back(0);
    }
  }
  for (std::uint32_t rgb : palette) PutLe(out, rgb, entry_bytes);  // blue, green, red
  for (int row = 0; row < layout.height; ++row) {
    const int y = layout.top_down ? row : layout.height - 1 - row;
    std::vector<std::uint8_t> line(row_bytes, 0);
    for (int x = 0; x < layout.width; ++x) {
      const std::uint32_t v = layout.pixel(x, y);
      if (layout.bits < 8) {
        const int per_byte = 8 / layout.bits;
        const int shift = 8 - layout.bits * (x % per_byte + 1);
        line[x / per_byte] |= static_cast<std::uint8_t>(v << shift);
      } else {
        for (int b = 0; b < layout.bits / 8; ++b)
          line[x * (layout.bits / 8) + b] = static_cast<std::uint8_t>(v >> (8 * b));
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

}  // namespace display_test
