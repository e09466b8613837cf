// Our own letters: a bold stroked Latin capital alphabet for the banners and brush-like
// katakana for the title, both as shapes for the canvas.
#pragma once

#include <string>

#include "canvas.h"

namespace assetgen {

struct TextStyle {
  float cap_height;      // pixels
  float unit;            // horizontal pixels per design unit (a letter is about 6 units wide)
  float stroke;          // stroke width, pixels
  float italic = 0.0f;   // horizontal shift per pixel of height
  float spacing = 1.6f;  // design units between letters
};

// Width in pixels of the text set in the style.
float TextWidth(const std::string& text, const TextStyle& style);
// The text's shape with its top-left at (x, y). Letters: A C E G I K L M N O R S T U V and space.
Sdf TextShape(const std::string& text, float x, float y, const TextStyle& style);

// "カルネオ": index 0 カ, 1 ル, 2 ネ, 3 オ, drawn into the square (x, y, size, size).
Sdf KatakanaShape(int index, float x, float y, float size, float stroke);

}  // namespace assetgen
