// The default font of the device contexts: the host's glyph masks, kept once rendered, and the
// one debug line when the font cannot be had.
#include "platform/soft/display/font.h"

#include "platform/debug.h"
#include "platform/host/default_face.h"
#include "platform/soft/display/display_control.h"

namespace soft::detail {

namespace {
constexpr int kPixelSize = 16;
}  // namespace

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
  std::unique_ptr<host::GlyphFace> face;
  if (path_.empty()) {
    face = host::OpenDefaultFace(kPixelSize, problem_);
  } else {
    face = host::OpenFaceFile(path_, kPixelSize);
    if (!face) problem_ = "cannot load the font " + path_;
  }
  if (!face) {
    if (!reported_) {
      reported_ = true;
      const std::string line = "karuneo: " + problem_ + "; text is not drawn\n";
      OutputDebugStringA(line.c_str());
    }
    return false;
  }
  problem_.clear();
  ascender_ = face->ascender();
  const int descender = face->descender();
  cell_height_ = ascender_ + descender > 0 ? ascender_ + descender : kPixelSize;
  ft_ = std::move(face);
  return true;
}

const Glyph& Font::Find(char32_t code_point) {
  if (auto it = glyphs_.find(code_point); it != glyphs_.end()) return it->second;
  Glyph& glyph = glyphs_[code_point];
  // A glyph that cannot be rendered stays empty, and is not asked for again.
  if (!ft_->Render(code_point, glyph)) glyph = Glyph{};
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
