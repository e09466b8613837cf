// The default font's glyphs through FreeType, monochrome, for the hosts that ship or find the
// font file.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

#include "platform/host/glyphs.h"

namespace host {
namespace {

// Turns the characters of a font file into glyph masks of one byte per pixel, 1 for ink and 0 for
// none. GlyphFace::Open hands out a face only after Load has succeeded, so Render and the metrics
// can count on an open face_ at a fixed pixel size. FreeType draws each character into the face's
// one glyph slot, which the next load overwrites, so Render copies the pixels into the caller's
// Glyph.
class FreeTypeFace final : public GlyphFace {
 public:
  ~FreeTypeFace() override {
    // The library frees the faces it still owns, so the face must go first. Either may be null
    // after a Load that stopped part way.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  bool Load(const std::string& path, int pixel_size) {
    if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, path.c_str(), 0, &face_) != 0 ||
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size)) != 0)
      return false;
    ascender_ = static_cast<int>(face_->size->metrics.ascender >> 6);
    // The metrics are in 64ths of a pixel, negative below the baseline. The shift rounds down
    // before the sign is turned: -200 becomes -4 and is kept as 4.
    descender_ = static_cast<int>(-(face_->size->metrics.descender >> 6));
    return true;
  }

  int ascender() const override { return ascender_; }
  int descender() const override { return descender_; }

  bool Render(char32_t code_point, Glyph& glyph) override {
    // Monochrome: every pixel is inked or not, as the game's bitmap font was.
    if (FT_Load_Char(face_, code_point, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
      return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.left = slot->bitmap_left;
    // From the top of the line down to the bitmap's first row: ascender 12 and bitmap_top 9 give
    // 3. A glyph taller than the ascender gives a negative value.
    glyph.top = ascender_ - slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.mask.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < glyph.height; ++y) {
      // A negative pitch means the rows are stored bottom first.
      const int row_index = bitmap.pitch >= 0 ? y : glyph.height - 1 - y;
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(row_index) * pitch;
      for (int x = 0; x < glyph.width; ++x) {
        // Monochrome rows hold eight pixels a byte, leftmost in the highest bit: x = 10 is byte 1,
        // shifted right by 5.
        const bool inked = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                               ? (row[x >> 3] >> (7 - (x & 7))) & 1
                               : row[x] >= 128;
        glyph.mask[static_cast<std::size_t>(y) * glyph.width + x] = inked ? 1 : 0;
      }
    }
    return true;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascender_ = 0;
  int descender_ = 0;
};

}  // namespace

std::unique_ptr<GlyphFace> GlyphFace::Open(const std::string& path, int pixel_size) {
  auto face = std::make_unique<FreeTypeFace>();
  if (path.empty() || !face->Load(path, pixel_size)) return nullptr;
  return face;
}

}  // namespace host
