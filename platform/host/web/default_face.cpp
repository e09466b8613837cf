// The default face in the browser: the 16-pixel monochrome masks that the desktop's FreeType
// glyphs give for Unifont, rendered at build time by tools/web-tables into a table, so that texts
// are the same pixels without shipping the font and FreeType.
#include "platform/host/default_face.h"

#include <unordered_map>

#include "platform/host/web/tables.h"

namespace host {
namespace {

constexpr char32_t kMissing = 0x10FFFD;  // the table's key for the font's missing-glyph box
constexpr int kTablePixelSize = 16;

class TableFace final : public GlyphFace {
 public:
  bool Load(const std::string& path) {
    const std::vector<unsigned char> bytes = web::ReadWholeFile(path.c_str());
    web::TableReader in(bytes);
    std::uint32_t ascender = 0, descender = 0, count = 0;
    if (!in.Magic("KGLYPH\0\2") || !in.U32(ascender) || !in.U32(descender) || !in.U32(count))
      return false;
    ascender_ = static_cast<int>(ascender);
    descender_ = static_cast<int>(descender);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t key = 0;
      Glyph g;
      if (!in.U32(key) || !in.I16(g.left) || !in.I16(g.top) || !in.I16(g.width) ||
          !in.I16(g.height) || !in.I16(g.advance) || g.width < 0 || g.height < 0 || g.width > 256 ||
          g.height > 256)
        return false;
      const std::size_t pixels = static_cast<std::size_t>(g.width) * g.height;
      const unsigned char* bits = nullptr;
      if (!in.Bytes((pixels + 7) / 8, bits)) return false;
      g.mask.resize(pixels);
      for (std::size_t p = 0; p < pixels; ++p) g.mask[p] = (bits[p / 8] >> (7 - p % 8)) & 1;
      glyphs_.emplace(key, std::move(g));
    }
    return glyphs_.count(kMissing) == 1;
  }

  const std::string& source() const override { return source_; }
  int ascender() const override { return ascender_; }
  int descender() const override { return descender_; }

  // A code point outside the code page gets the box FreeType draws for one the font lacks.
  bool Render(char32_t code_point, Glyph& glyph) override {
    auto it = glyphs_.find(code_point);
    if (it == glyphs_.end()) it = glyphs_.find(kMissing);
    glyph = it->second;
    return true;
  }

 private:
  const std::string source_ = web::kGlyphTablePath;
  int ascender_ = 0;
  int descender_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace

std::unique_ptr<GlyphFace> OpenDefaultFace(int pixel_size, std::string& problem) {
  auto face = std::make_unique<TableFace>();
  if (pixel_size != kTablePixelSize || !face->Load(web::kGlyphTablePath)) {
    problem = std::string("cannot load the glyph table ") + web::kGlyphTablePath;
    return nullptr;
  }
  return face;
}

// The page carries its glyphs as a table; it reads no font files.
std::unique_ptr<GlyphFace> OpenFaceFile(const std::string&, int) { return nullptr; }

}  // namespace host
