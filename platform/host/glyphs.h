// The default font's glyphs as monochrome masks at 16 pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct Glyph {
  int left = 0;  // offset of the mask from the pen position
  int top = 0;   // offset of the mask from the top of the text cell
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<std::uint8_t> mask;  // width x height, 1 where the glyph is inked
};

class GlyphFace {
 public:
  // Null when the font file cannot be loaded at that size.
  static std::unique_ptr<GlyphFace> Open(const std::string& path, int pixel_size);
  virtual ~GlyphFace() = default;

  virtual int ascender() const = 0;
  virtual int descender() const = 0;  // below the baseline, positive
  // The glyph of a code point; false (and `glyph` left empty) when it cannot be rendered.
  virtual bool Render(char32_t code_point, Glyph& glyph) = 0;
};

}  // namespace host
