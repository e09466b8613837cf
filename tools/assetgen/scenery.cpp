// The opaque pictures: the scrolling starfield, the status bar and the wall tile.
#include <cmath>
#include <vector>

#include "bitmaps.h"
#include "rng.h"
#include "sprites.h"

namespace assetgen {

namespace {
constexpr int kBackW = 640, kBackH = 480;

// Smooth random field made of plane waves whose vertical frequencies are whole multiples of one
// turn per picture height: it repeats every kBackH rows exactly, so the picture wraps without a
// seam, and unlike a lattice noise it has no grain along the axes.
class WaveField {
 public:
  explicit WaveField(uint64_t seed) {
    Rng rng(seed);
    const double kTurn = 6.283185307179586;
    double amp = 1;
    for (double wavelength : {360.0, 200.0, 110.0, 60.0, 32.0}) {
      for (int i = 0; i < 9; ++i) {
        double angle = rng.Range(0, kTurn), k = kTurn / (wavelength * rng.Range(0.8, 1.25));
        double ky = std::round(k * std::sin(angle) / (kTurn / kBackH)) * (kTurn / kBackH);
        waves_.push_back({static_cast<float>(k * std::cos(angle)), static_cast<float>(ky),
                          static_cast<float>(rng.Range(0, kTurn)), static_cast<float>(amp)});
        norm_ += amp * amp / 2;
      }
      amp *= 0.55;
    }
    norm_ = std::sqrt(norm_);
  }
  // Roughly normal, mean 0 and deviation 1.
  float operator()(float x, float y) const {
    float v = 0;
    for (const Wave& w : waves_) v += w.amp * std::cos(w.kx * x + w.ky * y + w.phase);
    return static_cast<float>(v / norm_);
  }

 private:
  struct Wave {
    float kx, ky, phase, amp;
  };
  std::vector<Wave> waves_;
  double norm_ = 0;
};

// Draws a point of light at (x, y) and again one picture-height above and below, so stars that
// cross the wrap line show on both sides of it.
void Star(Canvas& c, float x, float y, float radius, Rgb colour, bool glint) {
  for (float dy : {-static_cast<float>(kBackH), 0.0f, static_cast<float>(kBackH)}) {
    float yy = y + dy;
    if (yy < -8 || yy > kBackH + 8) continue;
    Box box{static_cast<int>(x) - 6, static_cast<int>(yy) - 6, static_cast<int>(x) + 7,
            static_cast<int>(yy) + 7};
    c.Fill(Circle(x, yy, radius), colour, box);
    if (glint) {
      Rgb arm = Scale(colour, 0.55f);
      c.Fill(Segment(x - 3.5f, yy, x + 3.5f, yy, 0.45f), arm, box, 0.9f);
      c.Fill(Segment(x, yy - 3.5f, x, yy + 3.5f, 0.45f), arm, box, 0.9f);
      c.Fill(Circle(x, yy, radius), colour, box);
    }
  }
}
}  // namespace

IndexedImage MakeBackground() {
  Canvas c(kBackW, kBackH);
  // Deep night blue with faint violet and teal clouds. Kept dark all over: the story and the
  // menu are written in white and light blue on top of whatever part scrolls under them.
  const WaveField warp_x(101), warp_y(102), cloud_a(103), cloud_b(104), grain(105);
  for (int y = 0; y < kBackH; ++y) {
    for (int x = 0; x < kBackW; ++x) {
      // Warping the coordinates by another field draws the clouds out into wisps.
      float wx = warp_x(x, y) * 40, wy = warp_y(x, y) * 40;
      float a = cloud_a(x + wx, y + wy), b = cloud_b(x - wy, y + wx);
      float violet = Smooth(0.3f, 2.0f, a), teal = Smooth(0.6f, 2.2f, b);
      Rgb col = C(3, 4, 14);
      col = Add(col, Scale(C(44, 16, 72), violet));
      col = Add(col, Scale(C(4, 24, 40), teal * (1 - violet * 0.6f)));
      // Fine mottling inside the clouds.
      col = Add(col, Scale(C(10, 6, 16), grain(x * 3.0f, y) * 0.5f * (violet + teal)));
      c.At(x, y) = col;
      c.SetAlpha(x, y, 1);
    }
  }
  Rng rng(0x4B41524Eu);  // "KARN"
  // Many faint stars, fewer bright ones, a handful with glints.
  for (int i = 0; i < 520; ++i) {
    float x = static_cast<float>(rng.Range(0, kBackW)),
          y = static_cast<float>(rng.Range(0, kBackH));
    float b = static_cast<float>(std::pow(rng.Uniform(), 3.0));
    int hue = rng.Int(0, 5);
    Rgb tint = hue == 0 ? C(255, 220, 180) : hue == 1 ? C(180, 200, 255) : C(225, 230, 255);
    Rgb col = Scale(tint, 0.22f + 0.6f * b);
    Star(c, x, y, 0.35f + 0.35f * b, col, false);
  }
  for (int i = 0; i < 14; ++i) {
    float x = static_cast<float>(rng.Range(4, kBackW - 4)),
          y = static_cast<float>(rng.Range(0, kBackH));
    Star(c, x, y, 0.8f, rng.Int(0, 1) ? C(230, 236, 255) : C(255, 236, 200), true);
  }
  return Reduce(c, {.dither = 0.9f, .keyed = false});
}

IndexedImage MakeStatusBar() {
  Canvas c(640, 32);
  // A light brushed-steel panel: the dark status texts must read clearly on it.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 640; ++x) {
      Rgb col;
      if (y == 0) {
        col = C(40, 50, 66);
      } else if (y == 1) {
        col = C(246, 250, 255);
      } else if (y == 2) {
        col = C(226, 232, 242);
      } else if (y == 30) {
        col = C(132, 146, 170);
      } else if (y == 31) {
        col = C(40, 50, 66);
      } else {
        float t = (y - 3) / 26.0f;
        col = Mix(C(222, 228, 238), C(190, 200, 216), t);
        float brush = TileNoise(x * 0.25f, y * 4.0f, 4, 128, 5) - 0.5f;
        col = Add(col, Scale(C(10, 10, 12), brush));
      }
      if (x == 0 || x == 639) col = C(40, 50, 66);
      if (x == 1) col = Mix(col, C(246, 250, 255), 0.7f);
      if (x == 638) col = Mix(col, C(132, 146, 170), 0.7f);
      c.At(x, y) = col;
      c.SetAlpha(x, y, 1);
    }
  }
  // Screw heads at both ends.
  for (float sx : {5.5f, 634.5f}) {
    c.Fill(Circle(sx, 16, 2.6f), C(120, 136, 160));
    c.Fill(Circle(sx - 0.5f, 15.5f, 1.4f), C(236, 242, 250));
    c.Fill(Segment(sx - 1.8f, 17.8f, sx + 1.8f, 14.2f, 0.45f), C(60, 76, 100));
  }
  return Reduce(c, {.dither = 0.5f, .keyed = false});
}

IndexedImage MakeWall() {
  Canvas c(32, 32);
  // A riveted steel block with a bevel; tiles into a clean grid of plates.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      float t = (x + y) / 62.0f;
      Rgb col = Mix(C(92, 110, 138), C(52, 64, 88), t);
      float scratch = TileNoise(x * 1.0f, y * 1.0f, 4, 32, 41) - 0.5f;
      col = Add(col, Scale(C(12, 12, 16), scratch));
      // Outer bevel: light top and left, dark bottom and right.
      if (x <= 1 || y <= 1) col = (x <= 1 && y >= 30) ? C(60, 76, 100) : C(170, 186, 210);
      if (x >= 30 || y >= 30) col = (x >= 30 && y <= 1) ? C(60, 76, 100) : C(24, 30, 44);
      if (x == 0 && y == 0) col = C(200, 212, 228);
      // Inner recessed panel.
      bool in = x >= 7 && x <= 24 && y >= 7 && y <= 24;
      if (in) col = Mix(C(62, 76, 102), C(80, 96, 124), (x + y - 14) / 34.0f);
      if (x >= 7 && x <= 24 && (y == 6)) col = C(30, 38, 54);
      if (y >= 7 && y <= 24 && (x == 6)) col = C(30, 38, 54);
      if (x >= 7 && x <= 25 && y == 25) col = C(140, 158, 186);
      if (y >= 6 && y <= 25 && x == 25) col = C(140, 158, 186);
      c.At(x, y) = col;
      c.SetAlpha(x, y, 1);
    }
  }
  // A diagonal brace across the recess, and four rivets.
  c.Fill(Intersect(Segment(8, 8, 24, 24, 1.6f), RoundRect(7, 7, 25, 25, 0)), C(110, 128, 156));
  c.Fill(Intersect(Segment(9, 8, 25, 24, 0.5f), RoundRect(7, 7, 25, 25, 0)), C(40, 50, 70));
  for (auto [rx, ry] : {std::pair{3.9f, 3.9f}, {28.1f, 3.9f}, {3.9f, 28.1f}, {28.1f, 28.1f}}) {
    c.Fill(Circle(rx, ry, 1.7f), C(36, 46, 64));
    c.Fill(Circle(rx - 0.35f, ry - 0.35f, 1.1f), C(190, 204, 224));
  }
  return Reduce(c, {.dither = 0.0f, .keyed = false});
}

}  // namespace assetgen
