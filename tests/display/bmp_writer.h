// Small Windows bitmap files written for tests: any depth the reader takes, either row order,
// the common info header sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace display_test {

struct BmpSpec {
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

inline std::vector<std::uint8_t> WriteBmp(const BmpSpec& spec) {
  const bool core = spec.info_size == 12;
  const int entry_bytes = core ? 3 : 4;
  // The core header has no colour count: its table always has an entry for every index.
  std::vector<std::uint32_t> palette = spec.palette;
  if (core && spec.bits <= 8) palette.resize(std::size_t{1} << spec.bits, 0);
  const std::size_t row_bytes = (static_cast<std::size_t>(spec.width) * spec.bits + 31) / 32 * 4;
  const std::size_t offset = 14 + spec.info_size + palette.size() * entry_bytes;
  const std::size_t size = offset + row_bytes * spec.height;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLe(out, static_cast<std::uint32_t>(size), 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(offset), 4);
  PutLe(out, static_cast<std::uint32_t>(spec.info_size), 4);
  if (core) {
    PutLe(out, spec.width, 2);
    PutLe(out, spec.height, 2);
    PutLe(out, 1, 2);
    PutLe(out, spec.bits, 2);
  } else {
    PutLe(out, static_cast<std::uint32_t>(spec.width), 4);
    PutLe(out, static_cast<std::uint32_t>(spec.top_down ? -spec.height : spec.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, spec.bits, 2);
    PutLe(out, 0, 4);  // uncompressed
    PutLe(out, static_cast<std::uint32_t>(row_bytes * spec.height), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, static_cast<std::uint32_t>(palette.size()), 4);
    PutLe(out, 0, 4);
    if (spec.info_size >= 108) {
      // The masks of the longer headers, as writers fill them for their depth.
      const bool rgb = spec.bits > 16;
      PutLe(out, rgb ? 0x00FF0000 : spec.bits == 16 ? 0x7C00 : 0, 4);
      PutLe(out, rgb ? 0x0000FF00 : spec.bits == 16 ? 0x03E0 : 0, 4);
      PutLe(out, rgb ? 0x000000FF : spec.bits == 16 ? 0x001F : 0, 4);
      PutLe(out, 0, 4);
      PutLe(out, 0x73524742, 4);  // 'sRGB'
      while (out.size() < 14u + spec.info_size) out.push_back(0);
    }
  }
  for (std::uint32_t rgb : palette) PutLe(out, rgb, entry_bytes);  // blue, green, red
  for (int row = 0; row < spec.height; ++row) {
    const int y = spec.top_down ? row : spec.height - 1 - row;
    std::vector<std::uint8_t> line(row_bytes, 0);
    for (int x = 0; x < spec.width; ++x) {
      const std::uint32_t v = spec.pixel(x, y);
      if (spec.bits < 8) {
        const int per_byte = 8 / spec.bits;
        const int shift = 8 - spec.bits * (x % per_byte + 1);
        line[x / per_byte] |= static_cast<std::uint8_t>(v << shift);
      } else {
        for (int b = 0; b < spec.bits / 8; ++b)
          line[x * (spec.bits / 8) + b] = static_cast<std::uint8_t>(v >> (8 * b));
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

}  // namespace display_test
