// The banners' stroked capitals and the title's katakana, built as canvas shapes.
#include "lettering.h"

#include <cmath>
#include <map>

namespace assetgen {

namespace {

using Pt = std::pair<float, float>;
using Line = std::vector<Pt>;

// Turns letters into signed distance shapes for the canvas. Glyphs are lists of polylines in
// design units; TextShape scales, slants and strokes them, and the resulting shape returns the
// distance to the nearest stroke. TextWidth repeats the same horizontal measures, so a change to
// spacing, stroke or slant must be made in both. KatakanaShape works alike from its own table,
// with strokes that taper.
struct Glyph {
  float width;              // design units
  std::vector<Line> lines;  // in a box 'width' wide and 10 high, y down
};

// An elliptic arc from angle a0 to a1 (degrees, counter-clockwise, y up as in mathematics).
Line Arc(float cx, float cy, float rx, float ry, float a0, float a1, int n = 14) {
  Line l;
  // Gives n + 1 points, both ends included. When a1 is below a0 the arc runs clockwise, as the
  // bowl of the R does.
  for (int i = 0; i <= n; ++i) {
    float a = (a0 + (a1 - a0) * i / n) * 3.14159265f / 180;
    // The sine is subtracted because y grows downwards: 90 degrees is the top of the arc.
    l.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return l;
}

// The result is one polyline, so a straight segment bridges any gap between the end of a and the
// start of b.
Line Join(Line a, const Line& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Built on the first call and then shared. A space has width but no lines; characters without an
// entry are skipped by both text functions.
const std::map<char, Glyph>& Font() {
  static const std::map<char, Glyph> font = {
      {'A', {6.4f, {{{0, 10}, {3.2f, 0}, {6.4f, 10}}, {{1.3f, 6.6f}, {5.1f, 6.6f}}}}},
      {'C', {6, {Arc(3.2f, 5, 3.2f, 5, 45, 315)}}},
      {'E', {5.4f, {{{5.4f, 0}, {0, 0}, {0, 10}, {5.4f, 10}}, {{0, 5}, {4.2f, 5}}}}},
      {'G',
       {6.4f,
        {Join(Arc(3.3f, 5, 3.3f, 5, 50, 360), {{6.6f, 5.4f}}), {{6.6f, 5.4f}, {3.6f, 5.4f}}}}},
      {'I', {1.2f, {{{0.6f, 0}, {0.6f, 10}}}}},
      {'K', {5.8f, {{{0, 0}, {0, 10}}, {{5.8f, 0}, {0.2f, 6.0f}}, {{2.0f, 4.4f}, {5.8f, 10}}}}},
      {'L', {5.0f, {{{0, 0}, {0, 10}, {5.0f, 10}}}}},
      {'M', {7.6f, {{{0, 10}, {0, 0}, {3.8f, 7}, {7.6f, 0}, {7.6f, 10}}}}},
      {'N', {6.2f, {{{0, 10}, {0, 0}, {6.2f, 10}, {6.2f, 0}}}}},
      {'O', {6.8f, {Arc(3.4f, 5, 3.4f, 5, 0, 360, 24)}}},
      {'R',
       {6.0f,
        {Join(Join({{0, 10}, {0, 0}, {3.2f, 0}}, Arc(3.2f, 2.75f, 2.75f, 2.75f, 90, -90, 10)),
              {{0, 5.5f}}),
         {{3.0f, 5.5f}, {6.0f, 10}}}}},
      {'S',
       {5.8f,
        {Join(Arc(2.9f, 2.6f, 2.9f, 2.6f, 25, 270, 12),
              Arc(2.9f, 7.4f, 2.9f, 2.6f, 90, -155, 12))}}},
      {'T', {6.0f, {{{0, 0}, {6.0f, 0}}, {{3.0f, 0}, {3.0f, 10}}}}},
      {'U',
       {6.2f,
        {Join(Join({{0, 0}, {0, 6.9f}}, Arc(3.1f, 6.9f, 3.1f, 3.1f, 180, 360, 12)), {{6.2f, 0}})}}},
      {'V', {6.4f, {{{0, 0}, {3.2f, 10}, {6.4f, 0}}}}},
      {' ', {3.0f, {}}},
  };
  return font;
}

}  // namespace

float TextWidth(const std::string& text, const TextStyle& style) {
  float units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto it = Font().find(text[i]);
    if (it == Font().end()) continue;
    units += it->second.width + (i + 1 < text.size() ? style.spacing : 0);
  }
  // The stroke sticks out by half its width on either side, and the slant pushes the top to the
  // right by italic times the cap height.
  return units * style.unit + style.stroke + style.italic * style.cap_height;
}

Sdf TextShape(const std::string& text, float x, float y, const TextStyle& style) {
  std::vector<Sdf> parts;
  const float sy = style.cap_height / 10;
  const float half = style.stroke / 2;
  float pen = 0;
  for (char ch : text) {
    auto it = Font().find(ch);
    if (it == Font().end()) continue;
    for (const Line& line : it->second.lines) {
      Line pts;
      for (auto [gx, gy] : line) {
        // Centre lines are inset by half a stroke so that the ink fills the cap height exactly:
        // with height 40 and stroke 6 they run from y + 3 to y + 37.
        float py = y + half + gy * sy * (style.cap_height - style.stroke) / style.cap_height;
        // The slant is zero at the baseline and grows upwards.
        float px = x + half + (pen + gx) * style.unit + style.italic * (y + style.cap_height - py);
        pts.push_back({px, py});
      }
      parts.push_back(Stroke(pts, style.stroke, style.stroke));
    }
    pen += it->second.width + style.spacing;
  }
  // The smallest distance makes a union of the strokes. The parts are captured by copy, so the
  // shape outlives this call; with no strokes it stays at 1e9, far outside everywhere.
  return [parts](float px, float py) {
    float best = 1e9f;
    for (const Sdf& s : parts) best = std::min(best, s(px, py));
    return best;
  };
}

// The index runs from 0 to 3 in the order of the table and is not checked.
Sdf KatakanaShape(int index, float x, float y, float size, float stroke) {
  // Brush strokes on a 100 x 100 grid, each with its width at the start and at the end
  // (as multiples of the stroke width), so they swell and taper like ink.
  struct Brush {
    Line pts;
    float w0, w1;
  };
  static const std::vector<std::vector<Brush>> glyphs = {
      // カ
      {{{{14, 34}, {76, 30}, {80, 34}, {78, 62}, {72, 84}, {64, 92}, {54, 86}}, 1.05f, 0.7f},
       {{{48, 6}, {48, 38}, {42, 62}, {28, 82}, {14, 94}}, 1.15f, 0.55f}},
      // ル
      {{{{32, 12}, {32, 48}, {28, 68}, {18, 86}, {8, 94}}, 1.15f, 0.55f},
       {{{60, 8}, {60, 84}, {64, 88}, {78, 78}, {92, 62}}, 1.15f, 0.6f}},
      // ネ
      {{{{44, 4}, {54, 18}}, 1.2f, 0.9f},
       {{{16, 32}, {76, 28}, {80, 32}, {62, 52}, {38, 70}, {10, 84}}, 1.05f, 0.6f},
       {{{52, 54}, {52, 97}}, 1.15f, 0.9f},
       {{{64, 62}, {90, 80}}, 1.1f, 0.8f}},
      // オ
      {{{{8, 34}, {92, 30}}, 1.0f, 1.0f},
       {{{62, 6}, {62, 88}, {58, 94}, {44, 88}}, 1.15f, 0.7f},
       {{{58, 38}, {42, 60}, {24, 78}, {8, 88}}, 1.1f, 0.55f}},
  };
  std::vector<Sdf> parts;
  // The widest brush is 1.2 strokes, so a margin of 0.6 keeps it inside the square: with size 100
  // and stroke 10, grid 0..100 maps to 6..94.
  const float k = (size - stroke * 1.2f) / 100, o = stroke * 0.6f;
  for (const Brush& b : glyphs[index]) {
    Line pts;
    for (auto [gx, gy] : b.pts) pts.push_back({x + o + gx * k, y + o + gy * k});
    parts.push_back(Stroke(pts, stroke * b.w0, stroke * b.w1));
  }
  return [parts](float px, float py) {
    float best = 1e9f;
    for (const Sdf& s : parts) best = std::min(best, s(px, py));
    return best;
  };
}

}  // namespace assetgen
