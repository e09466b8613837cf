// The default font of the device contexts: GNU Unifont JP at 16 pixels through FreeType,
// monochrome, glyphs kept once rendered. Internal to this library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace soft::detail {

struct Glyph {
  int left = 0;  // offset of the mask from the pen position
  int top = 0;   // offset of the mask from the top of the text cell
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<std::uint8_t> mask;  // width x height, 1 where the glyph is inked
};

class Font {
 public:
  static Font& Instance();
  ~Font();

  void SetPath(std::string path);
  // False when the font cannot be had; the first failure is said in debug output.
  bool Ready();
  int cell_height() const { return cell_height_; }
  // The glyph of a code point (the font's missing-glyph box for one it lacks).
  const Glyph& Find(char32_t code_point);

 private:
  Font();
  void Unload();

  struct Library;
  std::unique_ptr<Library> ft_;
  std::string path_;
  bool tried_ = false;
  bool reported_ = false;
  int cell_height_ = 16;
  int ascender_ = 14;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace soft::detail
