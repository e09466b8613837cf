// The desktop icon painted at each size from the sprites' figures, and written as PNG.
#include "icon.h"

#include <cmath>

#include "platform/host/png_file.h"
#include "rng.h"
#include "sprites.h"

namespace assetgen {

namespace {

// Design units: the icon is laid out on a 256 x 256 square and painted at size / 256.
constexpr float kCx = 128, kCy = 128, kR = 112, kRim = 10;

void PaintArena(Canvas& c, float s) {
  c.Fill(Circle(kCx * s, kCy * s, kR * s), [s](float x, float y) {
    const float r = std::hypot(x / s - kCx, y / s - kCy) / kR;
    Rgb col = Mix(C(26, 34, 84), C(3, 4, 14), Smooth(0.0f, 1.0f, r));
    // The arena's grid, as in the title's window.
    const float gx = std::fmod(x / s + 16 + 320 - kCx, 32.0f),
                gy = std::fmod(y / s + 16 + 320 - kCy, 32.0f);
    if (gx < 1.0f || gy < 1.0f) col = Add(col, Scale(C(20, 30, 60), 1 - r));
    return col;
  });
  if (s < 0.4f) return;  // stars would only be noise on the small sizes
  Rng rng(0x49434F4Eu);  // "ICON"
  for (int i = 0; i < 40; ++i) {
    const float a = static_cast<float>(rng.Range(0, 6.2831853)),
                d = static_cast<float>(std::sqrt(rng.Uniform()) * (kR - 8));
    const float b = static_cast<float>(rng.Uniform());
    const float x = (kCx + std::cos(a) * d) * s, y = (kCy + std::sin(a) * d) * s;
    c.Fill(Circle(x, y, (0.6f + 0.6f * b) * s), Scale(C(220, 228, 255), 0.35f + 0.6f * b));
  }
}

void PaintRim(Canvas& c, float s) {
  const Sdf ring =
      Subtract(Circle(kCx * s, kCy * s, (kR + kRim) * s), Circle(kCx * s, kCy * s, kR * s));
  c.Fill(ring, [s](float x, float y) {
    const float dx = x / s - kCx, dy = y / s - kCy;
    const float r = std::max(std::hypot(dx, dy), 1.0f);
    const float across = (r - kR) / kRim;  // 0 inner edge .. 1 outer edge
    const float lit =
        Clamp01(0.5f - 0.5f * (dx + dy) / (r * 1.414f) * 1.4f);  // lit from the upper left
    const float bevel = 1 - std::abs(across - 0.4f) * 1.6f;
    Rgb col = Mix(C(130, 70, 8), C(255, 225, 110), Clamp01(lit * 0.7f + bevel * 0.4f));
    if (across < 0.14f || across > 0.86f) col = Scale(col, 0.55f);
    return col;
  });
}

// Stamps a figure with its centre at design point (x, y).
void Place(Canvas& dst, const Canvas& figure, float x, float y, float s) {
  Stamp(dst, figure, static_cast<int>(std::lround(x * s - figure.width() / 2.0f)),
        static_cast<int>(std::lround(y * s - figure.height() / 2.0f)));
}

// The small sizes of title bars and file lists have no room for shading or dithering: a flat
// dark window, a rim of whole pixels, and the three figures drawn larger as plain shapes, laid out
// on a 32-unit square so that at 16 pixels every edge falls on a pixel or half a pixel.
Canvas PaintSmallIcon(int size) {
  Canvas c(size, size);
  const float s = size / 32.0f;
  const Rgb gold = C(240, 190, 60), gold_dark = C(150, 90, 10);
  c.Fill(Circle(16 * s, 16 * s, 16 * s), [s, gold, gold_dark](float x, float y) {
    // Lit from the upper left, as the large icon's rim is.
    return Mix(gold, gold_dark, Clamp01((x + y) / (32 * s) - 0.25f));
  });
  c.Fill(Circle(16 * s, 16 * s, 14 * s), [s](float x, float y) {
    const float r = std::hypot(x / s - 16, y / s - 16) / 14;
    return Mix(C(30, 40, 100), C(6, 8, 26), Clamp01(r));
  });
  // The ship at the lower left: a guard ring (from 32 pixels up), a steel hull and a blue core.
  if (size >= 32)
    c.Fill(Subtract(Circle(12 * s, 20 * s, 8 * s), Circle(12 * s, 20 * s, 6.5f * s)),
           C(70, 190, 250));
  c.Fill(Circle(12 * s, 20 * s, 5 * s), C(170, 182, 204));
  c.Fill(Circle(12 * s, 20 * s, 2.5f * s), C(40, 150, 255));
  // The fireball between them, flying up-right, and the devil it is flying at.
  c.Fill(Segment(14.5f * s, 17.5f * s, 16.5f * s, 15.5f * s, 1.25f * s), C(230, 80, 10));
  c.Fill(Circle(17.5f * s, 14.5f * s, 2 * s), C(255, 200, 60));
  const Sdf horns = Union(Polygon({{18 * s, 9 * s}, {19 * s, 4 * s}, {22 * s, 8 * s}}),
                          Polygon({{24 * s, 8 * s}, {27 * s, 4 * s}, {28 * s, 9 * s}}));
  c.Fill(Union(horns, RoundRect(18 * s, 8 * s, 28 * s, 14 * s, 1 * s)), C(210, 30, 40));
  c.Fill(Union(RoundRect(20 * s, 10 * s, 22 * s, 12 * s, 0),
               RoundRect(24 * s, 10 * s, 26 * s, 12 * s, 0)),
         C(255, 230, 80));
  return c;
}

}  // namespace

Canvas PaintIcon(int size) {
  if (size <= 32) return PaintSmallIcon(size);
  Canvas c(size, size);
  const float s = size / 256.0f;
  PaintArena(c, s);
  // The ship guarded at the lower left, its fireball flying up-right at a devil.
  Place(c, PaintShip(2.0f * s, true), 100, 152, s);
  Place(c, PaintFireball(1.7f * s, 1, -1, false), 156, 100, s);
  Place(c, PaintDevil(2.3f * s, false), 180, 78, s);
  // The figures stay inside the window; the rim goes over their edges.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (std::hypot((x + 0.5f) / s - kCx, (y + 0.5f) / s - kCy) > kR + 1) c.SetAlpha(x, y, 0);
  PaintRim(c, s);
  return c;
}

Bytes EncodePng(const Canvas& canvas) {
  Bytes pixels(static_cast<size_t>(canvas.width()) * canvas.height() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgb p = canvas.At(x, y);
      const uint8_t a = byte(canvas.Alpha(x, y));
      uint8_t* px = &pixels[(static_cast<size_t>(y) * canvas.width() + x) * 4];
      px[0] = a > 0 ? byte(p.r) : 0;  // nothing left under fully transparent pixels
      px[1] = a > 0 ? byte(p.g) : 0;
      px[2] = a > 0 ? byte(p.b) : 0;
      px[3] = a;
    }
  }
  host::PngImage image;
  image.pixels = host::PngImage::Pixels::kRgba;
  image.width = canvas.width();
  image.height = canvas.height();
  image.rows = pixels.data();
  image.stride = static_cast<std::ptrdiff_t>(canvas.width()) * 4;
  return host::EncodePng(image);
}

}  // namespace assetgen
