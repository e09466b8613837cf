// The default font in the browser: the 16-pixel monochrome glyphs that the desktop's FreeType
// code draws from Unifont, pre-rendered at build time by tools/web-tables, so that texts are the
// same pixels without shipping the font and FreeType.
#include <cstdio>

#include "platform/debug.h"
#include "platform/host/web/tables.h"
#include "platform/soft/display/font.h"

namespace soft::detail {

namespace {
constexpr char32_t kMissing = 0x10FFFD;  // the table's key for the font's missing-glyph box
}

struct Font::Library {
  std::unordered_map<char32_t, Glyph> glyphs;
  Glyph missing;
};

std::string FindDefaultFontFile() { return host::web::kGlyphTablePath; }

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

// Only the built-in glyphs exist here: a named font is reported and the built-in one used.
void Font::SetPath(std::string path) {
  Unload();
  path_ = std::move(path);
  reported_ = false;
}

bool Font::Ready() {
  if (tried_) return ft_ != nullptr;
  tried_ = true;
  if (!path_.empty() && !reported_)
    OutputDebugStringA("karuneo: the browser has only the built-in font; the font asked for is not used\n");
  const std::vector<unsigned char> bytes = host::web::ReadWholeFile(host::web::kGlyphTablePath);
  host::web::TableReader in(bytes);
  auto table = std::make_unique<Library>();
  std::uint32_t cell = 0, count = 0;
  bool ok = in.Magic("KGLYPH\0\1") && in.U32(cell) && in.U32(count) && count > 0;
  for (std::uint32_t i = 0; ok && i < count; ++i) {
    std::uint32_t key = 0;
    Glyph g;
    ok = in.U32(key) && in.I16(g.left) && in.I16(g.top) && in.I16(g.width) && in.I16(g.height) &&
         in.I16(g.advance) && g.width >= 0 && g.height >= 0 && g.width <= 64 && g.height <= 64;
    const std::size_t pixels = static_cast<std::size_t>(g.width) * g.height;
    const unsigned char* bits = nullptr;
    ok = ok && in.Bytes((pixels + 7) / 8, bits);
    if (!ok) break;
    g.mask.resize(pixels);
    for (std::size_t p = 0; p < pixels; ++p) g.mask[p] = (bits[p / 8] >> (7 - p % 8)) & 1;
    if (key == kMissing)
      table->missing = g;
    else
      table->glyphs.emplace(key, std::move(g));
  }
  if (!ok) {
    problem_ = std::string("cannot load the built-in glyphs ") + host::web::kGlyphTablePath;
    if (!reported_) {
      reported_ = true;
      const std::string line = "karuneo: " + problem_ + "; text is not drawn\n";
      OutputDebugStringA(line.c_str());
    }
    return false;
  }
  reported_ = true;
  problem_.clear();
  cell_height_ = static_cast<int>(cell);
  ft_ = std::move(table);
  return true;
}

const Glyph& Font::Find(char32_t code_point) {
  if (auto it = ft_->glyphs.find(code_point); it != ft_->glyphs.end()) return it->second;
  return ft_->missing;
}

}  // namespace soft::detail

namespace soft {
void SetFontPath(std::string path) { detail::Font::Instance().SetPath(std::move(path)); }
std::string FontProblem() {
  detail::Font& font = detail::Font::Instance();
  return font.Ready() ? std::string() : font.problem();
}
}  // namespace soft
