// The default font of the device contexts: GNU Unifont JP (else Unifont) at 16 pixels,
// monochrome, as the host renders it; glyphs kept once rendered. Internal to this library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/default_face.h"

namespace soft::detail {

using Glyph = host::Glyph;

class Font {
 public:
  static Font& Instance();
  ~Font();

  // Empty: the default font, as the host finds it.
  void SetPath(std::string path);
  // False when the font cannot be had; the first failure is said in debug output.
  bool Ready();
  // Why Ready() failed, in a few words.
  const std::string& problem() const { return problem_; }
  int cell_height() const { return cell_height_; }
  // The glyph of a code point (the font's missing-glyph box for one it lacks).
  const Glyph& Find(char32_t code_point);

 private:
  Font();
  void Unload();

  std::unique_ptr<host::GlyphFace> ft_;
  std::string path_;
  std::string problem_;
  bool tried_ = false;
  bool reported_ = false;
  int cell_height_ = 16;
  int ascender_ = 14;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace soft::detail
