// True-colour drawing surface with antialiased shapes given as signed distance functions.
// Pictures are painted here first and reduced to the master palette at the end.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

inline Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// Colour from 0..255 components.
inline Rgb C(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// Signed distance in pixels: negative inside the shape.
using Sdf = std::function<float(float x, float y)>;
// Colour of a shape at a point.
using Paint = std::function<Rgb(float x, float y)>;

struct Box {
  int x0, y0, x1, y1;  // inclusive-exclusive pixel bounds
};

class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), rgb_(width * height), alpha_(width * height, 0.0f) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb& At(int x, int y) { return rgb_[y * width_ + x]; }
  Rgb At(int x, int y) const { return rgb_[y * width_ + x]; }
  float Alpha(int x, int y) const { return alpha_[y * width_ + x]; }
  void SetAlpha(int x, int y, float a) { alpha_[y * width_ + x] = a; }

  // Composites a colour over pixel (x, y) with the given coverage; out-of-range points are ignored.
  void Blend(int x, int y, Rgb c, float coverage);
  // Fills every pixel with one opaque colour.
  void Clear(Rgb c);
  // Paints the shape inside the box (the whole canvas by default) with antialiased edges.
  void Fill(const Sdf& shape, const Paint& paint, float opacity = 1.0f);
  void Fill(const Sdf& shape, const Paint& paint, Box box, float opacity = 1.0f);
  void Fill(const Sdf& shape, Rgb colour, float opacity = 1.0f) {
    Fill(
        shape, [colour](float, float) { return colour; }, opacity);
  }
  void Fill(const Sdf& shape, Rgb colour, Box box, float opacity = 1.0f) {
    Fill(
        shape, [colour](float, float) { return colour; }, box, opacity);
  }
  // Adds light (no alpha change) with a falloff function giving 0..1 intensity.
  void Glow(float cx, float cy, float radius, Rgb colour, float strength);
  // Puts a dark outline of the given width around every opaque area (for sprites).
  void Outline(Rgb colour, int thickness = 1);

 private:
  int width_, height_;
  std::vector<Rgb> rgb_;
  std::vector<float> alpha_;
};

// Tileable value noise in 0..1 with the given lattice cell size; rows repeat every period_y.
float TileNoise(float x, float y, int cell, int period_y, uint32_t seed);

// Shapes. Coordinates are in pixels; a pixel's centre is at (x + 0.5, y + 0.5).
Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
Sdf RoundRect(float x0, float y0, float x1, float y1, float radius);
Sdf Segment(float ax, float ay, float bx, float by, float half_width);
// A polyline stroked with a width that goes linearly from w0 at the start to w1 at the end.
Sdf Stroke(std::vector<std::pair<float, float>> points, float w0, float w1);
Sdf Polygon(std::vector<std::pair<float, float>> points);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf a, float by);

}  // namespace assetgen
