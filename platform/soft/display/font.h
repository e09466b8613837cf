// The default font of the device contexts: GNU Unifont JP (else Unifont) at 16 pixels through
// FreeType, monochrome, glyphs kept once rendered. Internal to this library.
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

// The file of "Unifont JP", else of "Unifont", as fontconfig knows them; empty when it knows
// neither (a substitute it would offer in their place does not count).
std::string FindDefaultFontFile();

class Font {
 public:
  static Font& Instance();
  ~Font();

  // Empty: the default font, found through fontconfig.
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

  struct Library;
  std::unique_ptr<Library> ft_;
  std::string path_;
  std::string problem_;
  bool tried_ = false;
  bool reported_ = false;
  int cell_height_ = 16;
  int ascender_ = 14;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace soft::detail
