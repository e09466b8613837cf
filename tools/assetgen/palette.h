// The master palette (stored in back.bmp, shared by every picture) and the reduction of a
// true-colour canvas to it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace assetgen {

struct Colour8 {
  uint8_t r, g, b;
};

using Palette = std::array<Colour8, 256>;

// The index of the transparent colour. Its RGB appears in no other entry, and no painted
// pixel is ever reduced to it.
constexpr int kKeyIndex = 255;

// Builds the 256 colours: ramps for space, metal, fire, devils, shields and lettering; every
// entry has a distinct RGB value so colour matching by value finds each index again.
const Palette& MasterPalette();

struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // row-major, top row first
  uint8_t At(int x, int y) const { return pixels[y * width + x]; }
};

struct ReduceOptions {
  float dither = 0.0f;  // strength of the ordered dither, in palette steps (0: none)
  bool keyed = false;   // transparent canvas pixels become kKeyIndex (otherwise they are black)
};

// Nearest palette entry (never the key) to a colour.
uint8_t NearestIndex(Rgb c);
IndexedImage Reduce(const Canvas& canvas, ReduceOptions options);

}  // namespace assetgen
