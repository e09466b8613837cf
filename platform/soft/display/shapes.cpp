// Lines, rectangles and polygons on a device context, cut to its pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/soft/display/target.h"

namespace soft::detail {
namespace {

// The pen is a square of its width centred on each point of the line.
void Stamp(Target& t, std::int64_t x, std::int64_t y, int width, std::uint32_t value) {
  const std::int64_t x0 = x - width / 2;
  const std::int64_t y0 = y - width / 2;
  t.Fill(x0, y0, x0 + width, y0 + width, value);
}

// The points of a Bresenham line from (x0, y0) towards (x1, y1), the end point left out as GDI
// does; only the stretch that can touch the target is walked, so huge coordinates cost nothing.
void Line(Target& t, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width,
          std::uint32_t value) {
  const std::int64_t dx = x1 - x0;
  const std::int64_t dy = y1 - y0;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t steps = x_major ? std::llabs(dx) : std::llabs(dy);
  if (steps == 0) return;
  const std::int64_t minor_len = x_major ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t major_start = x_major ? x0 : y0;
  const std::int64_t minor_start = x_major ? y0 : x0;
  const std::int64_t major_step = (x_major ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t minor_step = (x_major ? dy : dx) > 0 ? 1 : -1;
  const std::int64_t lo = -width;
  const std::int64_t hi = (x_major ? t.width : t.height) + width;
  std::int64_t first = major_step > 0 ? lo - major_start : major_start - hi;
  std::int64_t last = major_step > 0 ? hi - major_start : major_start - lo;
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, steps - 1);
  for (std::int64_t i = first; i <= last; ++i) {
    // Rounded to the nearest pixel, halves away from the start: Bresenham's choice.
    const std::int64_t minor =
        minor_start +
        minor_step * static_cast<std::int64_t>((static_cast<__int128>(2) * i * minor_len + steps) /
                                               (2 * steps));
    const std::int64_t major = major_start + major_step * i;
    if (x_major)
      Stamp(t, major, minor, width, value);
    else
      Stamp(t, minor, major, width, value);
  }
}

struct Painter {
  DeviceContext* dc;
  Target target;
};

// The context with its target, or nothing to draw on.
bool Open(HDC handle, Painter& out) {
  out.dc = FindDc(handle);
  if (out.dc == nullptr) return false;
  out.target = Target::Of(*out.dc);
  return true;
}

}  // namespace
}  // namespace soft::detail

using soft::detail::Painter;

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  DeviceContext* ours = soft::detail::FindDc(dc);
  if (ours == nullptr) return FALSE;
  if (previous != nullptr) *previous = ours->position;
  ours->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Painter p;
  if (!soft::detail::Open(dc, p)) return FALSE;
  if (p.target.pixels != nullptr)
    soft::detail::Line(p.target, p.dc->position.x, p.dc->position.y, x, y, p.dc->pen->width,
                       p.target.Value(p.dc->pen->colour));
  p.dc->position = POINT{x, y};
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Painter p;
  if (!soft::detail::Open(dc, p)) return FALSE;
  std::int64_t l = std::min(left, right), r = std::max(left, right);
  std::int64_t t = std::min(top, bottom), b = std::max(top, bottom);
  if (p.target.pixels == nullptr || r == l || b == t) return TRUE;
  p.target.Fill(l + 1, t + 1, r - 1, b - 1, p.target.Value(p.dc->brush->colour));
  // The outline runs on the border pixels: right and bottom are outside the figure.
  const std::uint32_t pen = p.target.Value(p.dc->pen->colour);
  const int width = p.dc->pen->width;
  const std::int64_t corners[5][2] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
  for (int i = 0; i < 4; ++i)
    soft::detail::Line(p.target, corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1],
                       width, pen);
  if (r - l == 1 && b - t == 1) soft::detail::Stamp(p.target, l, t, width, pen);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Painter p;
  if (!soft::detail::Open(dc, p) || points == nullptr || count < 2) return FALSE;
  if (p.target.pixels == nullptr) return TRUE;
  soft::detail::Target& t = p.target;

  // Inside by the even-odd rule, sampled at pixel centres, one row at a time.
  std::int64_t min_y = points[0].y, max_y = points[0].y;
  for (int i = 1; i < count; ++i) {
    min_y = std::min<std::int64_t>(min_y, points[i].y);
    max_y = std::max<std::int64_t>(max_y, points[i].y);
  }
  const std::uint32_t brush = t.Value(p.dc->brush->colour);
  std::vector<double> crossings;
  for (std::int64_t y = std::max<std::int64_t>(min_y, 0);
       y < std::min<std::int64_t>(max_y, t.height); ++y) {
    const double centre = static_cast<double>(y) + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      if (a.y == b.y) continue;
      const double ay = a.y, by = b.y;
      if (centre < std::min(ay, by) || centre >= std::max(ay, by)) continue;
      crossings.push_back(a.x + (centre - ay) * (static_cast<double>(b.x) - a.x) / (by - ay));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const double from = std::clamp(std::ceil(crossings[i] - 0.5), -1.0, t.width + 1.0);
      const double to = std::clamp(std::ceil(crossings[i + 1] - 0.5), -1.0, t.width + 1.0);
      t.Fill(static_cast<std::int64_t>(from), y, static_cast<std::int64_t>(to), y + 1, brush);
    }
  }

  const std::uint32_t pen = t.Value(p.dc->pen->colour);
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    soft::detail::Line(t, a.x, a.y, b.x, b.y, p.dc->pen->width, pen);
  }
  return TRUE;
}
