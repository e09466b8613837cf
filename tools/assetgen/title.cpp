// The title picture: the name in large gold katakana over a round window on the arena, where
// the ship stands guarded among devils and fireballs.
#include <cmath>

#include "bitmaps.h"
#include "lettering.h"
#include "rng.h"
#include "sprites.h"

namespace assetgen {

namespace {

constexpr float kCx = 200, kCy = 258, kR = 128;  // the round window

void PaintWindow(Canvas& c) {
  Sdf disc = Circle(kCx, kCy, kR);
  c.Fill(disc, [](float x, float y) {
    float r = std::hypot(x - kCx, y - kCy) / kR;
    Rgb col = Mix(C(22, 30, 76), C(3, 4, 14), Smooth(0.0f, 1.0f, r));
    // The arena's 32-pixel grid, faint, as seen from above.
    float gx = std::fmod(x - kCx + 16 + 320, 32.0f), gy = std::fmod(y - kCy + 16 + 320, 32.0f);
    if (gx < 1.0f || gy < 1.0f) col = Add(col, Scale(C(20, 30, 60), 1 - r));
    return col;
  });
  Rng rng(0x5449544Cu);  // "TITL"
  for (int i = 0; i < 90; ++i) {
    float a = static_cast<float>(rng.Range(0, 6.2831853)),
          d = static_cast<float>(std::sqrt(rng.Uniform()) * (kR - 6));
    float x = kCx + std::cos(a) * d, y = kCy + std::sin(a) * d;
    float b = static_cast<float>(rng.Uniform());
    c.Fill(Circle(x, y, 0.5f + 0.5f * b), Scale(C(220, 228, 255), 0.35f + 0.6f * b),
           Box{static_cast<int>(x) - 2, static_cast<int>(y) - 2, static_cast<int>(x) + 3,
               static_cast<int>(y) + 3});
  }
}

void PaintRim(Canvas& c) {
  Sdf ring = Subtract(Circle(kCx, kCy, kR + 8), Circle(kCx, kCy, kR));
  c.Fill(ring, [](float x, float y) {
    float dx = x - kCx, dy = y - kCy;
    float r = std::hypot(dx, dy);
    float across = (r - kR) / 8;  // 0 inner edge .. 1 outer edge
    float lit = Clamp01(0.5f - 0.5f * (dx + dy) / (r * 1.414f) * 1.4f);  // upper left is lit
    float bevel = 1 - std::abs(across - 0.4f) * 1.6f;
    Rgb col = Mix(C(130, 70, 8), C(255, 225, 110), Clamp01(lit * 0.7f + bevel * 0.4f));
    if (across < 0.14f || across > 0.86f) col = Scale(col, 0.55f);
    return col;
  });
  // Eight studs around the rim.
  for (int k = 0; k < 8; ++k) {
    float a = k * 3.14159265f / 4 + 3.14159265f / 8;
    float x = kCx + std::cos(a) * (kR + 4), y = kCy + std::sin(a) * (kR + 4);
    c.Fill(Circle(x, y, 2.6f), C(90, 48, 6));
    c.Fill(Circle(x - 0.6f, y - 0.6f, 1.5f), C(255, 250, 210));
  }
}

void PaintLogo(Canvas& c) {
  const float size = 96, stroke = 15;
  const float xs[4] = {10, 104, 200, 294};
  const float y0 = 8;
  std::vector<Sdf> glyphs;
  for (int i = 0; i < 4; ++i)
    glyphs.push_back(KatakanaShape(i, xs[i], y0 + (i % 2) * 4, size, stroke));
  auto name = [glyphs](float x, float y) {
    float best = 1e9f;
    for (const Sdf& g : glyphs) best = std::min(best, g(x, y));
    return best;
  };
  Box box{0, 0, 400, 130};
  // Shadow, deep red edge, then the gold body with a bright shine on its upper part.
  c.Fill([&](float x, float y) { return name(x - 4, y - 5) - 3; }, C(0, 0, 0), box);
  c.Fill([&](float x, float y) { return name(x, y) - 3.5f; }, C(96, 8, 18), box);
  c.Fill([&](float x, float y) { return name(x, y) - 1.5f; }, C(235, 80, 60), box);
  c.Fill(
      name,
      [&](float, float y) {
        float t = Clamp01((y - y0) / (size + 4));
        Rgb col = t < 0.4f ? Mix(C(255, 250, 210), C(255, 210, 80), t / 0.4f)
                           : Mix(C(245, 170, 30), C(150, 70, 8), (t - 0.4f) / 0.6f);
        return col;
      },
      box);
  c.Fill(
      [&](float x, float y) {
        return std::max(name(x + 1.5f, y + 1.5f) + 4.0f, y - (y0 + size * 0.42f));
      },
      C(255, 252, 230), box, 0.85f);
}

// A small steel name plate across the foot of the window.
void PaintPlate(Canvas& c) {
  const float x0 = 128, y0 = 370, x1 = 272, y1 = 394;
  c.Fill(RoundRect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 5), C(10, 8, 18));
  c.Fill(RoundRect(x0, y0, x1, y1, 4), [&](float, float y) {
    return Mix(C(200, 212, 228), C(60, 76, 100), Clamp01((y - y0) / (y1 - y0)));
  });
  c.Fill(RoundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 2), C(16, 22, 32));
  TextStyle style{12, 1.3f, 2.0f, 0.15f, 2.4f};
  const std::string name = "KARUNEO";
  float w = TextWidth(name, style);
  Sdf text = TextShape(name, (x0 + x1) / 2 - w / 2, y0 + 6, style);
  c.Fill(text, [&](float, float y) {
    return Mix(C(230, 252, 255), C(40, 180, 240), Clamp01((y - y0 - 6) / 12));
  });
}

}  // namespace

IndexedImage MakeTitle() {
  Canvas c(400, 400);
  PaintWindow(c);
  // A player's fireball racing up-left after a bounce, its path dotted behind it.
  for (int i = 0; i < 6; ++i) {
    float t = i / 6.0f;
    float x = 168 - t * 46, y = 226 - t * 46;
    c.Fill(Circle(x, y, 1.4f + t * 1.2f), Mix(C(170, 34, 0), C(255, 200, 60), t));
  }
  Stamp(c, PaintDevil(1.6f, false), 84, 166);
  Stamp(c, PaintDevil(1.6f, false), 258, 296);
  Stamp(c, PaintDevil(1.3f, false), 104, 300);
  Stamp(c, PaintDevil(2.5f, true), 222, 146);
  Stamp(c, PaintFireball(1.5f, -1, -1, false), 128, 196);
  Stamp(c, PaintFireball(1.2f, -1, 1, true), 238, 222);
  Stamp(c, PaintShip(1.5f, true), static_cast<int>(kCx - 48), static_cast<int>(kCy - 48));
  // Keep the scene inside the window.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x)
      if (std::hypot(x + 0.5f - kCx, y + 0.5f - kCy) > kR + 0.5f) c.SetAlpha(x, y, 0);
  PaintRim(c);
  PaintPlate(c);
  PaintLogo(c);
  c.Outline(C(10, 8, 18), 1);
  IndexedImage img = Reduce(c, {.dither = 0.0f, .keyed = true});
  img.pixels[0] = kKeyIndex;
  return img;
}

}  // namespace assetgen
