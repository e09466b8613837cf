// The master palette's ramps and the reduction of a canvas to its nearest entries.
#include "palette.h"

#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>

namespace assetgen {

namespace {

struct Ramp {
  int count;
  std::vector<Colour8> anchors;  // spread evenly over the ramp
};

// The ramps, darkest first. The counts add up to 255; the last index is the key.
const std::vector<Ramp>& Ramps() {
  static const std::vector<Ramp> ramps = {
      {1, {{0, 0, 0}}},
      // Deep space: the background's night blues.
      {42, {{2, 3, 10}, {8, 12, 34}, {20, 28, 70}, {50, 66, 130}, {120, 140, 210}}},
      // Nebula violet and teal, kept dark so texts stay readable over them.
      {18, {{8, 3, 16}, {34, 14, 54}, {70, 34, 100}, {130, 80, 170}}},
      {12, {{2, 10, 16}, {10, 40, 54}, {30, 90, 110}}},
      // Neutral greys up to white.
      {26, {{12, 12, 12}, {90, 90, 94}, {180, 180, 186}, {255, 255, 255}}},
      // Steel: the status bar, the walls, the ship's hull.
      {28, {{16, 22, 32}, {60, 76, 100}, {130, 148, 176}, {200, 212, 228}, {238, 244, 252}}},
      // Gold: lettering and trims.
      {24, {{40, 20, 2}, {130, 70, 8}, {225, 160, 30}, {255, 225, 110}, {255, 250, 210}}},
      // Fire: the player's fireball, engine glow, warm highlights.
      {20, {{60, 4, 0}, {170, 34, 0}, {245, 110, 0}, {255, 200, 60}, {255, 250, 200}}},
      // Blood red: devils, the game-over banner.
      {22, {{28, 2, 6}, {96, 8, 18}, {180, 26, 32}, {235, 80, 60}, {255, 170, 140}}},
      // Venom green: the devils' fireballs.
      {16, {{0, 18, 4}, {10, 90, 20}, {80, 200, 40}, {190, 255, 120}, {240, 255, 220}}},
      // Shield cyan.
      {18, {{0, 24, 40}, {0, 90, 150}, {40, 180, 240}, {150, 235, 255}, {230, 252, 255}}},
      // Boss purple.
      {16, {{18, 2, 28}, {64, 14, 96}, {130, 50, 180}, {190, 130, 235}, {236, 210, 255}}},
      // Stone brown, for warmth in walls and the title scene.
      {12, {{24, 16, 12}, {70, 52, 38}, {130, 100, 72}, {200, 172, 134}}},
  };
  return ramps;
}

Colour8 Lerp(Colour8 a, Colour8 b, double t) {
  auto l = [t](int x, int y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b)};
}

Palette Build() {
  Palette p{};
  std::set<std::tuple<int, int, int>> seen;
  int index = 0;
  for (const Ramp& ramp : Ramps()) {
    for (int i = 0; i < ramp.count; ++i) {
      Colour8 c = ramp.anchors[0];
      if (ramp.anchors.size() > 1 && ramp.count > 1) {
        double pos = static_cast<double>(i) / (ramp.count - 1) * (ramp.anchors.size() - 1);
        size_t seg = std::min(static_cast<size_t>(pos), ramp.anchors.size() - 2);
        c = Lerp(ramp.anchors[seg], ramp.anchors[seg + 1], pos - seg);
      }
      // Nudge duplicates so every entry stays distinct.
      while (!seen.insert({c.r, c.g, c.b}).second)
        c.b = static_cast<uint8_t>(c.b < 255 ? c.b + 1 : c.b - 1);
      p[index++] = c;
    }
  }
  while (index < kKeyIndex) {  // spare entries, should the ramps fall short: dark greys
    Colour8 c{static_cast<uint8_t>(index), static_cast<uint8_t>(index),
              static_cast<uint8_t>(index / 2)};
    while (!seen.insert({c.r, c.g, c.b}).second) c.b = static_cast<uint8_t>(c.b + 1);
    p[index++] = c;
  }
  p[kKeyIndex] = {255, 0, 255};
  return p;
}

float Distance(Rgb c, Colour8 p) {
  // Weighted RGB distance ("redmean"), closer to what the eye sees than plain RGB.
  float r = c.r * 255, g = c.g * 255, b = c.b * 255;
  float rm = (r + p.r) / 2;
  float dr = r - p.r, dg = g - p.g, db = b - p.b;
  return (2 + rm / 256) * dr * dr + 4 * dg * dg + (2 + (255 - rm) / 256) * db * db;
}

const int kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

}  // namespace

const Palette& MasterPalette() {
  static const Palette palette = Build();
  return palette;
}

uint8_t NearestIndex(Rgb c) {
  static std::unordered_map<uint32_t, uint8_t> cache;
  auto q = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255)); };
  uint32_t key = (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Rgb exact{((key >> 16) & 255) / 255.0f, ((key >> 8) & 255) / 255.0f, (key & 255) / 255.0f};
  const Palette& p = MasterPalette();
  int best = 0;
  float best_d = Distance(exact, p[0]);
  for (int i = 1; i < 256; ++i) {
    if (i == kKeyIndex) continue;
    float d = Distance(exact, p[i]);
    if (d < best_d) best_d = d, best = i;
  }
  cache[key] = static_cast<uint8_t>(best);
  return static_cast<uint8_t>(best);
}

IndexedImage Reduce(const Canvas& canvas, ReduceOptions options) {
  IndexedImage img;
  img.width = canvas.width();
  img.height = canvas.height();
  img.pixels.resize(img.width * img.height);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      uint8_t& out = img.pixels[y * img.width + x];
      float a = canvas.Alpha(x, y);
      if (options.keyed && a < 0.5f) {
        out = kKeyIndex;
        continue;
      }
      Rgb c = canvas.At(x, y);
      if (!options.keyed) c = Scale(c, a);  // unpainted parts of an opaque picture are black
      if (options.dither > 0) {
        float d = (kBayer8[y & 7][x & 7] / 64.0f - 0.5f) * options.dither * (12.0f / 255.0f);
        c = {c.r + d, c.g + d, c.b + d};
      }
      out = NearestIndex(c);
    }
  }
  return img;
}

}  // namespace assetgen
