// The three word banners: "GAME OVER", "STAGE CLEAR", "CONGRATULATIONS".
#include "bitmaps.h"
#include "lettering.h"

namespace assetgen {

namespace {

struct BannerLook {
  Rgb top, middle, bottom;  // fill from the top of the letters to their foot
  Rgb edge;                 // outline
  Rgb shadow;
};

IndexedImage Banner(const std::string& text, int width, int height, float stroke, float italic,
                    const BannerLook& look) {
  Canvas c(width, height);
  const float margin = 2;  // room for the outline and the shadow
  float cap = height - 2 * margin - 2;
  TextStyle style{cap, 1, stroke, italic, 1.5f};
  float units_width = TextWidth(text, style) - stroke - italic * cap;
  style.unit = (width - 2 * margin - 2 - stroke - italic * cap) / units_width;
  float x = margin, y = margin;
  Sdf shape = TextShape(text, x, y, style);
  // Drop shadow, one pixel down and right.
  c.Fill([&](float px, float py) { return shape(px - 1.5f, py - 1.5f); }, look.shadow);
  c.Fill(shape, [&](float, float py) {
    float t = Clamp01((py - y) / cap);
    Rgb col = t < 0.45f ? Mix(look.top, look.middle, t / 0.45f)
                        : Mix(look.middle, look.bottom, (t - 0.45f) / 0.55f);
    // A bright line a third of the way down: the shine of polished metal.
    if (t > 0.30f && t < 0.38f) col = Mix(col, look.top, 0.6f);
    return col;
  });
  c.Outline(look.edge, 1);
  IndexedImage img = Reduce(c, {.dither = 0.0f, .keyed = true});
  img.pixels[0] = kKeyIndex;
  return img;
}

const BannerLook kGold{C(255, 250, 210), C(255, 210, 80), C(170, 90, 10), C(40, 20, 2), C(0, 0, 0)};

}  // namespace

IndexedImage MakeGameOver() {
  return Banner("GAME OVER", 140, 30, 3.2f, 0.18f,
                {C(255, 190, 160), C(235, 70, 50), C(110, 8, 18), C(28, 2, 6), C(0, 0, 0)});
}

IndexedImage MakeStageClear() { return Banner("STAGE CLEAR", 140, 30, 3.0f, 0.18f, kGold); }

IndexedImage MakeCongratulations() {
  return Banner("CONGRATULATIONS", 165, 32, 2.2f, 0.15f, kGold);
}

}  // namespace assetgen
