// Small Windows bitmaps made in the tests, and the files they are written to.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx_test {

// One colour of a bitmap's colour table, as the file stores it: blue, green, red, reserved.
struct Quad {
  std::uint8_t blue, green, red, reserved;
};

struct BmpLayout {
  int width = 1;
  int height = 1;
  int bits = 8;                       // 1, 4 or 8 with a colour table; 24 without
  std::vector<Quad> colours;          // written as given (its length is the table's)
  std::vector<std::uint32_t> pixels;  // top row first: an index, or 0x00RRGGBB at 24 bits
  std::uint32_t header_size = 40;
  std::uint32_t clr_used = 0;
};

// The bytes of a bitmap file: file header, info header of header_size bytes, colour table,
// pixel rows bottom-up, each padded to four bytes.
std::vector<std::uint8_t> EncodeBmp(const BmpLayout& layout);

// A colour table of `count` entries where entry i is (red i, green 255 - i, blue i / 2, reserved
// i & 1 ? 7 : 0): every entry different, red and blue told apart.
std::vector<Quad> DistinctColours(int count);

// Writes bytes to a host path, making the folders on the way.
void WriteBytes(const std::string& host_path, const std::vector<std::uint8_t>& bytes);

}  // namespace gfx_test
