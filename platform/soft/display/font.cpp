#include "platform/soft/display/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

#include "platform/debug.h"
#include "platform/soft/display/display_control.h"

namespace soft::detail {

namespace {
constexpr int kPixelSize = 16;
}  // namespace

struct Font::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

Font& Font::Instance() {
  static Font font;
  return font;
}

Font::Font() = default;
Font::~Font() = default;

void Font::Unload() {
  ft_.reset();
  glyphs_.clear();
  tried_ = false;
}

void Font::SetPath(std::string path) {
  Unload();
  path_ = std::move(path);
  reported_ = false;
}

bool Font::Ready() {
  if (tried_) return ft_ != nullptr;
  tried_ = true;
  const std::string path = path_.empty() ? FindDefaultFontFile() : path_;
  auto ft = std::make_unique<Library>();
  bool ok = !path.empty() && FT_Init_FreeType(&ft->library) == 0 &&
            FT_New_Face(ft->library, path.c_str(), 0, &ft->face) == 0 &&
            FT_Set_Pixel_Sizes(ft->face, 0, kPixelSize) == 0;
  if (!ok) {
    problem_ = path.empty() ? "no font (Unifont JP or Unifont) is known to fontconfig"
                            : "cannot load the font " + path;
    if (!reported_) {
      reported_ = true;
      const std::string line = "karuneo: " + problem_ + "; text is not drawn\n";
      OutputDebugStringA(line.c_str());
    }
    return false;
  }
  problem_.clear();
  ascender_ = static_cast<int>(ft->face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(ft->face->size->metrics.descender >> 6));
  cell_height_ = ascender_ + descender > 0 ? ascender_ + descender : kPixelSize;
  ft_ = std::move(ft);
  return true;
}

const Glyph& Font::Find(char32_t code_point) {
  if (auto it = glyphs_.find(code_point); it != glyphs_.end()) return it->second;
  Glyph& glyph = glyphs_[code_point];
  FT_Face face = ft_->face;
  // Monochrome: every pixel is inked or not, as the game's bitmap font was.
  if (FT_Load_Char(face, code_point, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.advance = static_cast<int>(slot->advance.x >> 6);
  glyph.left = slot->bitmap_left;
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
      const bool inked = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                             ? (row[x >> 3] >> (7 - (x & 7))) & 1
                             : row[x] >= 128;
      glyph.mask[static_cast<std::size_t>(y) * glyph.width + x] = inked ? 1 : 0;
    }
  }
  return glyph;
}

}  // namespace soft::detail

namespace soft {
void SetFontPath(std::string path) { detail::Font::Instance().SetPath(std::move(path)); }
std::string FontProblem() {
  detail::Font& font = detail::Font::Instance();
  return font.Ready() ? std::string() : font.problem();
}
}  // namespace soft
