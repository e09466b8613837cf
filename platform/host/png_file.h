// PNG files of 8-bit RGB, RGBA or palette pixels, written with libpng: the headless backend's
// frames, F12's screenshots and the asset generator's icons. Called by platform/headless/,
// platform/sdl/screenshot.cpp and tools/assetgen/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace host {

struct PngImage {
  enum class Pixels { kRgb, kRgba, kPalette };
  Pixels pixels = Pixels::kRgb;
  int width = 0;
  int height = 0;
  const std::uint8_t* rows = nullptr;  // the top row first, `stride` bytes apart
  std::ptrdiff_t stride = 0;
  const std::uint8_t* palette = nullptr;  // kPalette: 256 entries of red, green and blue
};

// The PNG file of `image` as bytes; empty when it cannot be made (a size of zero, no pixels).
std::vector<std::uint8_t> EncodePng(const PngImage& image);

// Writes the PNG file of `image` to `file`; false when it cannot be made or written. libpng's own
// messages stay quiet: the caller says in one line that the file is not written.
bool WritePng(std::FILE* file, const PngImage& image);

}  // namespace host
