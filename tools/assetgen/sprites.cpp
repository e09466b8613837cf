// The ship, the devils and the fireball, painted at any scale.
#include "sprites.h"

#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;
const Rgb kInk = C(10, 8, 18);  // sprite outline

// Maps a figure's own design coordinates to canvas pixels.
struct Frame {
  float s;
  float P(float v) const { return v * s; }
  float U(float px) const { return px / s; }
};

// Lambert shading of a dome of radius r at (cx, cy), lit from the upper left; 0..1.
float DomeLight(float x, float y, float cx, float cy, float r) {
  // The offset from the centre, in radii, serves as the surface normal; past the radius nz stays 0
  // instead of taking the root of a negative number. The centre gets 0.70 and the brightest point
  // lies up and to the left, as y grows downward.
  float nx = (x - cx) / r, ny = (y - cy) / r;
  float d2 = nx * nx + ny * ny;
  float nz = std::sqrt(std::max(0.0f, 1 - d2));
  float l = -0.45f * nx - 0.55f * ny + 0.70f * nz;
  return Clamp01(l);
}

// The middle colour sits at t = 0.5, where both halves meet; t = 0.75 is halfway from b to c.
Rgb Ramp3(Rgb a, Rgb b, Rgb c, float t) {
  t = Clamp01(t);
  return t < 0.5f ? Mix(a, b, t * 2) : Mix(b, c, t * 2 - 1);
}

}  // namespace

void Stamp(Canvas& dst, const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy)
    for (int sx = 0; sx < src.width(); ++sx)
      dst.Blend(x + sx, y + sy, src.At(sx, sy), src.Alpha(sx, sy));
}

// Works in a 64-unit design space that Frame scales, so a scale of 1.5 gives 96 pixels. The layers
// go from back to front and later fills cover earlier ones, so the order of the blocks is part of
// the picture.
Canvas PaintShip(float scale, bool guarding) {
  const int size = static_cast<int>(std::lround(64 * scale));
  Canvas c(size, size);
  Frame f{scale};
  const float cx = 32, cy = 32;
  // A translucent energy field, done the period way: a checkerboard of glowing pixels.
  if (guarding) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Pixel centres are turned back into design units for the radius, while the checkerboard
        // below counts real pixels and so stays one pixel fine at any scale.
        float r = std::hypot(f.U(x + 0.5f) - cx, f.U(y + 0.5f) - cy);
        // The field begins clear of the hull, which ends at 17, and stops at 28, where the shield
        // ring starts.
        if (r > 21 && r < 28 && ((x + y) & 1) == 0)
          c.Blend(x, y, Mix(C(0, 70, 120), C(40, 170, 230), (r - 21) / 7), 1);
      }
    }
  }
  // Four cannon pods on the diagonals, the ways the fireball can leave.
  for (int k = 0; k < 4; ++k) {
    // The angles are 45, 135, 225 and 315 degrees; with y downward the first pod points to the
    // lower right.
    float a = kPi / 4 + k * kPi / 2;
    float dx = std::cos(a), dy = std::sin(a);
    float x0 = cx + dx * 9, y0 = cy + dy * 9, x1 = cx + dx * 22, y1 = cy + dy * 22;
    c.Fill(Segment(f.P(x0), f.P(y0), f.P(x1), f.P(y1), f.P(3.2f)), [&](float px, float py) {
      // Position along the pod: 0 at 9 units from the centre, 1 at 22. The glowing muzzle starts
      // at 0.82, about 19.7 units out.
      float t = Clamp01(((f.U(px) - cx) * dx + (f.U(py) - cy) * dy - 9) / 13);
      float side = ((f.U(px) - cx) * -dy + (f.U(py) - cy) * dx) / 3.2f;  // -1..1 across
      // The sign flip keeps the dark side at the lower right on both pods that lie across the
      // light, the lower-left and upper-right ones, although their sideways axes point opposite
      // ways.
      Rgb metal = Mix(C(150, 166, 192), C(50, 62, 84),
                      Clamp01(0.5f + side * 0.5f * (dx - dy >= 0 ? 1 : -1)));
      return t > 0.82f ? Mix(C(255, 140, 20), C(255, 230, 140), (t - 0.82f) / 0.18f) : metal;
    });
  }
  // Hull: a lit steel disc with a darker rim.
  c.Fill(Circle(f.P(cx), f.P(cy), f.P(17)), [&](float px, float py) {
    float x = f.U(px), y = f.U(py);
    float r = std::hypot(x - cx, y - cy);
    // The dome is 2 units wider than the disc, so the surface is still tilted towards the viewer
    // at the hull's edge and keeps some light there.
    float l = DomeLight(x, y, cx, cy, 19);
    Rgb base = Ramp3(C(34, 44, 62), C(120, 138, 168), C(226, 234, 246), l);
    if (r > 14.5f) base = Scale(base, 0.72f);
    return base;
  });
  // Panel seams and four warm engine lights between the pods.
  for (int k = 0; k < 4; ++k) {
    // Multiples of 90 degrees, halfway between the pods. The small pale dot is shifted up and left
    // to agree with the light on the hull.
    float a = k * kPi / 2;
    float lx = cx + std::cos(a) * 12, ly = cy + std::sin(a) * 12;
    c.Fill(Circle(f.P(lx), f.P(ly), f.P(2.0f)), C(255, 170, 40));
    c.Fill(Circle(f.P(lx - 0.6f), f.P(ly - 0.6f), f.P(0.8f)), C(255, 245, 200));
  }
  // The seam's inner radius of 8.6 leaves a band of hull visible around the 7.5-unit cockpit
  // painted next.
  c.Fill(Subtract(Circle(f.P(cx), f.P(cy), f.P(9.6f)), Circle(f.P(cx), f.P(cy), f.P(8.6f))),
         C(40, 50, 70));
  // Cockpit dome: cyan glass with a highlight.
  c.Fill(Circle(f.P(cx), f.P(cy), f.P(7.5f)), [&](float px, float py) {
    float l = DomeLight(f.U(px), f.U(py), cx, cy, 7.5f);
    return Ramp3(C(0, 40, 80), C(20, 140, 210), C(160, 240, 255), l);
  });
  c.Fill(Ellipse(f.P(cx - 2.6f), f.P(cy - 3.0f), f.P(2.2f), f.P(1.4f)), C(235, 252, 255));
  if (guarding) {
    // The shield ring itself: bright, unmistakable.
    c.Fill(Subtract(Circle(f.P(cx), f.P(cy), f.P(31)), Circle(f.P(cx), f.P(cy), f.P(28))),
           [&](float px, float py) {
             float x = f.U(px) - cx, y = f.U(py) - cy;
             float r = std::hypot(x, y);
             // Peaks at 1 in the middle of the ring, radius 29.5, and falls to 0 at its edges, 28
             // and 31.
             float rim = 1 - std::abs(r - 29.5f) / 1.5f;
             // Straight up and straight left both give exactly 1, so the whole upper-left quarter
             // is fully lit and the lower-right quarter gets 0.
             float lit = Clamp01(0.5f - 0.5f * (x + y) / std::max(r, 1.0f));
             return Mix(C(0, 110, 180), C(210, 250, 255), Clamp01(rim * 0.6f + lit * 0.5f));
           });
  }
  // Comes last so that it follows the finished silhouette. The width is in whole pixels: 1.5 gives
  // 1, 2.5 gives 2, and small scales still get 1.
  c.Outline(kInk, std::max(1, static_cast<int>(scale)));
  return c;
}

// Both kinds share the 32-unit layout; boss picks the palette, raises the wings, enlarges the head
// and horns, and swaps the tail for a goatee. Wings and horns are painted before the head so that
// it covers their inner ends.
Canvas PaintDevil(float scale, bool boss) {
  const int size = static_cast<int>(std::lround(32 * scale));
  Canvas c(size, size);
  Frame f{scale};
  const Rgb skin_dark = boss ? C(48, 10, 76) : C(96, 8, 18);
  const Rgb skin_mid = boss ? C(128, 48, 178) : C(196, 34, 36);
  const Rgb skin_light = boss ? C(200, 150, 240) : C(255, 150, 120);
  const Rgb wing_dark = boss ? C(22, 4, 34) : C(50, 4, 14);
  const Rgb wing_light = boss ? C(84, 24, 120) : C(140, 20, 34);
  const Rgb horn_dark = boss ? C(130, 70, 8) : C(130, 100, 72);
  const Rgb horn_light = boss ? C(255, 232, 120) : C(236, 220, 190);
  // Bat wings behind the head, scalloped along the lower edge.
  for (int side = -1; side <= 1; side += 2) {
    // Mirrors a distance from the centre line and converts it to pixels: sx(5) stands for design x
    // 11 on the left and 21 on the right. One list of points thus serves both sides.
    auto sx = [&](float x) { return f.P(16 + side * x); };
    std::vector<std::pair<float, float>> wing = {{sx(5), f.P(13)},
                                                 {sx(12), f.P(boss ? 3 : 6)},
                                                 {sx(14.8f), f.P(boss ? 5 : 8)},
                                                 {sx(14.8f), f.P(22)},
                                                 {sx(13), f.P(19)},
                                                 {sx(11), f.P(22)},
                                                 {sx(9), f.P(19)},
                                                 {sx(6), f.P(21)}};
    c.Fill(Polygon(wing), [&](float, float py) {
      float t = Clamp01((f.U(py) - 4) / 18);
      return Mix(wing_light, wing_dark, t);
    });
    // Wing bones.
    c.Fill(Stroke({{sx(6), f.P(13)}, {sx(12), f.P(boss ? 4 : 7)}, {sx(13), f.P(19)}}, f.P(1.0f),
                  f.P(0.6f)),
           Mix(wing_light, skin_light, 0.3f));
  }
  // Horns: curved and tapering.
  for (int side = -1; side <= 1; side += 2) {
    auto sx = [&](float x) { return f.P(16 + side * x); };
    // Listed from root to tip, because the stroke below is given its thick width first and its
    // thin one last.
    std::vector<std::pair<float, float>> horn =
        boss ? std::vector<std::pair<float, float>>{{sx(5), f.P(9)},
                                                    {sx(9), f.P(5.5f)},
                                                    {sx(10.8f), f.P(2.6f)},
                                                    {sx(9.8f), f.P(1.6f)}}
             : std::vector<std::pair<float, float>>{
                   {sx(4.5f), f.P(9)}, {sx(7), f.P(5)}, {sx(7.5f), f.P(2)}};
    c.Fill(Stroke(horn, f.P(boss ? 3.6f : 3.0f), f.P(0.6f)),
           [&](float, float py) { return Mix(horn_light, horn_dark, Clamp01((f.U(py) - 1) / 8)); });
  }
  // Head.
  const float hx = 16, hy = 16, hr = boss ? 9.5f : 8.5f;
  c.Fill(Ellipse(f.P(hx), f.P(hy), f.P(hr), f.P(hr - 0.5f)), [&](float px, float py) {
    // One unit more than the head's radius, so that its edge does not lose all the light that
    // faces the viewer.
    float l = DomeLight(f.U(px), f.U(py), hx, hy, hr + 1);
    return Ramp3(skin_dark, skin_mid, skin_light, l);
  });
  // Pointed ears.
  for (int side = -1; side <= 1; side += 2) {
    c.Fill(Polygon({{f.P(hx + side * 7.5f), f.P(13)},
                    {f.P(hx + side * 11.5f), f.P(11)},
                    {f.P(hx + side * 8.0f), f.P(18)}}),
           skin_mid);
  }
  // Eyes: slanted, glowing.
  const Rgb eye = boss ? C(255, 80, 40) : C(255, 230, 60);
  for (int side = -1; side <= 1; side += 2) {
    // Offsets are multiplied by side, so the eyes mirror each other; the inner corner sits 2 units
    // higher than the outer one.
    float ex = hx + side * 3.7f, ey = 14.2f;
    std::vector<std::pair<float, float>> e = {{f.P(ex - side * 2.9f), f.P(ey - 1.8f)},
                                              {f.P(ex + side * 2.9f), f.P(ey + 0.2f)},
                                              {f.P(ex + side * 1.2f), f.P(ey + 2.2f)},
                                              {f.P(ex - side * 2.0f), f.P(ey + 1.4f)}};
    // The margin of 0.9 does not go through Frame, so the dark rim keeps its pixel width at any
    // scale.
    c.Fill(Grow(Polygon(e), 0.9f), C(40, 0, 8));
    c.Fill(Polygon(e), eye);
    c.Fill(Circle(f.P(ex + side * 0.3f), f.P(ey + 0.7f), f.P(0.9f)), C(20, 0, 0));
  }
  // Grin with two fangs.
  c.Fill(Polygon({{f.P(hx - 4.5f), f.P(19.2f)},
                  {f.P(hx + 4.5f), f.P(19.2f)},
                  {f.P(hx + 2.5f), f.P(22.2f)},
                  {f.P(hx - 2.5f), f.P(22.2f)}}),
         C(40, 0, 8));
  // The fangs end at 21.6, short of the mouth's lower edge at 22.2, so some dark shows beneath
  // them.
  for (int side = -1; side <= 1; side += 2)
    c.Fill(Polygon({{f.P(hx + side * 1.2f), f.P(19.3f)},
                    {f.P(hx + side * 3.2f), f.P(19.3f)},
                    {f.P(hx + side * 2.2f), f.P(21.6f)}}),
           C(250, 250, 240));
  if (boss) {
    // A third eye and a gold circlet mark the boss.
    c.Fill(Polygon({{f.P(hx), f.P(8.6f)},
                    {f.P(hx + 1.6f), f.P(10.6f)},
                    {f.P(hx), f.P(12.4f)},
                    {f.P(hx - 1.6f), f.P(10.6f)}}),
           C(255, 225, 110));
    c.Fill(Circle(f.P(hx), f.P(10.6f), f.P(0.8f)), C(200, 20, 30));
    // A little goatee and a body below the head.
    c.Fill(
        Polygon({{f.P(hx - 2.4f), f.P(24.5f)}, {f.P(hx + 2.4f), f.P(24.5f)}, {f.P(hx), f.P(29)}}),
        skin_dark);
  } else {
    // A pointed tail curling at the bottom.
    c.Fill(
        Stroke({{f.P(18), f.P(24)}, {f.P(21), f.P(27)}, {f.P(24), f.P(27.5f)}, {f.P(26), f.P(26)}},
               f.P(1.4f), f.P(1.0f)),
        skin_mid);
    // The tail's arrowhead, point down, laid over the end of the stroke at (26, 26).
    c.Fill(Polygon({{f.P(25), f.P(24.4f)}, {f.P(28.6f), f.P(24.4f)}, {f.P(26.8f), f.P(28)}}),
           skin_mid);
  }
  c.Outline(kInk, std::max(1, static_cast<int>(scale)));
  return c;
}

// Everything is placed from the head and the travel direction, so one set of numbers serves all
// four diagonals. No ink outline is added, unlike the ship and the devils.
Canvas PaintFireball(float scale, int dir_x, int dir_y, bool devil) {
  const int size = static_cast<int>(std::lround(32 * scale));
  Canvas c(size, size);
  Frame f{scale};
  // Dividing by the root of 2 gives a unit vector only when both directions are -1 or +1, which
  // the distances below rely on.
  const float ux = dir_x / std::sqrt(2.0f), uy = dir_y / std::sqrt(2.0f);  // travel
  // Moving the head 6 units forward makes room for the tail: the middle tongue, 21 long, ends 15
  // units behind the centre.
  const float hx = 16 + ux * 6, hy = 16 + uy * 6;                          // head, ahead of centre
  const Rgb tail = devil ? C(10, 90, 20) : C(170, 34, 0);
  const Rgb mid = devil ? C(80, 200, 40) : C(245, 110, 0);
  const Rgb hot = devil ? C(190, 255, 120) : C(255, 200, 60);
  const Rgb core = devil ? C(240, 255, 220) : C(255, 250, 200);
  auto heat = [&](float px, float py) {
    float x = f.U(px) - hx, y = f.U(py) - hy;
    float back = -(x * ux + y * uy);  // distance behind the head
    float r = std::hypot(x, y);
    // Cooling depends mostly on the distance behind the head. Ten units straight back give 10/21 +
    // 10/26, about 0.86, near the tail colour; ten units ahead give only 0.38. The bands below
    // share their end colours, so no step shows at 0.25 or 0.55.
    float t = Clamp01(std::max(back, 0.0f) / 21 + r / 26);
    if (t < 0.25f) return Mix(core, hot, t / 0.25f);
    if (t < 0.55f) return Mix(hot, mid, (t - 0.25f) / 0.3f);
    return Mix(mid, tail, (t - 0.55f) / 0.45f);
  };
  // Three tongues of flame trailing away from the direction of travel.
  const float px_ = -uy, py_ = ux;  // perpendicular
  for (int k = -1; k <= 1; ++k) {
    // The middle tongue is longer and wider than its neighbours, which start 1.6 units to the side
    // and spread to about 4.2 at their tips.
    float len = k == 0 ? 21.0f : 15.5f;
    float off = k * 3.2f;
    float bx = hx + px_ * off * 0.5f, by = hy + py_ * off * 0.5f;
    float mx = hx - ux * len * 0.5f + px_ * off, my = hy - uy * len * 0.5f + py_ * off;
    float ex = hx - ux * len + px_ * off * 1.3f, ey = hy - uy * len + py_ * off * 1.3f;
    c.Fill(Stroke({{f.P(bx), f.P(by)}, {f.P(mx), f.P(my)}, {f.P(ex), f.P(ey)}},
                  f.P(k == 0 ? 13.0f : 8.0f), f.P(1.4f)),
           heat);
  }
  // Covers the roots of the tongues. It uses the same heat function, so the colours run on without
  // a seam.
  c.Fill(Circle(f.P(hx), f.P(hy), f.P(8.4f)), heat);
  c.Fill(Circle(f.P(hx + ux * 0.8f), f.P(hy + uy * 0.8f), f.P(4.2f)), core);
  return c;
}

}  // namespace assetgen
