// The device contexts' default font: GNU Unifont JP, else Unifont, as monochrome glyph masks. Each
// host has it its own way (Linux: fontconfig and FreeType; Windows: the file shipped beside the
// program and FreeType; the browser: a table of the same glyphs made at build time). Asked by
// platform/soft/display/font.cpp; tools/web-tables makes the browser's table from the desktop's.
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
  virtual ~GlyphFace() = default;

  // Where the glyphs come from: the font file, or the table.
  virtual const std::string& source() const = 0;
  virtual int ascender() const = 0;
  virtual int descender() const = 0;  // below the baseline, positive
  // The glyph of a code point; false (and `glyph` left empty) when it cannot be rendered.
  virtual bool Render(char32_t code_point, Glyph& glyph) = 0;
};

// The default face at `pixel_size`; null, with `problem` saying why in a few words, when this
// host cannot have it.
std::unique_ptr<GlyphFace> OpenDefaultFace(int pixel_size, std::string& problem);

// The face of the font file at `path` in place of the default one (a test's font, say); null when
// it cannot be loaded at that size, or where this host reads no font files.
std::unique_ptr<GlyphFace> OpenFaceFile(const std::string& path, int pixel_size);

}  // namespace host
