// The true-colour canvas: blending, fills and glows of shapes given as signed distances.
#include "canvas.h"

#include <limits>

namespace assetgen {

// Source-over blending that also tracks alpha. Coverage 0.5 over alpha 0.5 gives 0.75, with the
// old colour weighted 1/3 and the new one 2/3. On an empty pixel the new colour gets full weight,
// so whatever colour was stored there doesn't bleed in.
void Canvas::Blend(int x, int y, Rgb c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  coverage = std::min(coverage, 1.0f);
  int i = y * width_ + x;
  float a = alpha_[i];
  float out_a = coverage + a * (1 - coverage);
  if (out_a <= 0) return;
  // Colours are kept un-premultiplied so a later reduction to the palette sees the true colour.
  Rgb& d = rgb_[i];
  float wd = a * (1 - coverage) / out_a;
  float ws = coverage / out_a;
  d = {d.r * wd + c.r * ws, d.g * wd + c.g * ws, d.b * wd + c.b * ws};
  alpha_[i] = out_a;
}

void Canvas::Clear(Rgb c) {
  std::fill(rgb_.begin(), rgb_.end(), c);
  std::fill(alpha_.begin(), alpha_.end(), 1.0f);
}

void Canvas::Fill(const Sdf& shape, const Paint& paint, float opacity) {
  Fill(shape, paint, Box{0, 0, width_, height_}, opacity);
}

// The box is half-open and clipped to the canvas. It limits which pixels are evaluated, so any
// part of the shape outside it is cut off.
void Canvas::Fill(const Sdf& shape, const Paint& paint, Box box, float opacity) {
  int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
  int x1 = std::min(box.x1, width_), y1 = std::min(box.y1, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float d = shape(px, py);
      // Distance is taken at the pixel's centre and turned into a one-pixel soft edge: 0.5 or more
      // outside gives nothing, exactly on the edge gives half, 0.5 or more inside gives full
      // coverage.
      float cov = Clamp01(0.5f - d);
      if (cov <= 0) continue;
      Blend(x, y, paint(px, py), cov * opacity);
    }
  }
}

void Canvas::Glow(float cx, float cy, float radius, Rgb colour, float strength) {
  int x0 = std::max(0, static_cast<int>(cx - radius)),
      x1 = std::min(width_, static_cast<int>(cx + radius) + 1);
  int y0 = std::max(0, static_cast<int>(cy - radius)),
      y1 = std::min(height_, static_cast<int>(cy + radius) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float t = 1 - std::sqrt(dx * dx + dy * dy) / radius;
      if (t <= 0) continue;
      // Light is added to the colour instead of blended over it. The squared falloff makes it fade
      // quickly: halfway out, t is 0.5 and a quarter of the strength remains.
      At(x, y) = Add(At(x, y), Scale(colour, strength * t * t));
    }
  }
}

void Canvas::Outline(Rgb colour, int thickness) {
  for (int pass = 0; pass < thickness; ++pass) {
    // Each pass tests a snapshot taken before it paints. Reading live alpha would let freshly
    // outlined pixels count as solid and smear the outline right and down across the canvas.
    std::vector<char> solid(width_ * height_);
    for (int i = 0; i < width_ * height_; ++i) solid[i] = alpha_[i] >= 0.5f;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (solid[y * width_ + x]) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < width_ && ny < height_ && solid[ny * width_ + nx]) {
              near = true;
              break;
            }
          }
        }
        // Diagonal neighbours count too, so a pass grows the shape by one pixel in all eight
        // directions. Antialiased edge pixels below half alpha are replaced by the opaque outline
        // colour.
        if (near) {
          rgb_[y * width_ + x] = colour;
          alpha_[y * width_ + x] = 1;
        }
      }
    }
  }
}

// Smoothed value noise from 0 to 1 that repeats vertically but not horizontally. For a seamless
// wrap period_y must be a whole multiple of cell, and it may not be smaller than cell, or rows
// would be zero and the modulo below would divide by it.
float TileNoise(float x, float y, int cell, int period_y, uint32_t seed) {
  int rows = period_y / cell;
  auto lattice = [&](int ix, int iy) {
    // The second modulo brings negative rows into range: with 15 rows, -1 becomes 14, and row 15
    // becomes 0, which makes the bottom edge meet the top.
    iy = ((iy % rows) + rows) % rows;
    uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
  };
  float fx = x / cell, fy = y / cell;
  // floor, not a plain cast, keeps the fractions below in 0 to 1 for negative coordinates as well.
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  float tx = fx - ix, ty = fy - iy;
  // Easing the fractions flattens the slope at cell borders, which would otherwise show as
  // creases.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1),
        d = lattice(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf Ellipse(float cx, float cy, float rx, float ry) {
  // Scaled-circle approximation; exact enough for antialiasing at sprite sizes.
  return [=](float x, float y) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = std::sqrt(nx * nx + ny * ny);
    // Exact along the shorter axis but too small along the longer: with radii 10 and 5, a point 2
    // beyond the long end gives 0.2 * 5 = 1. The edge itself stays at zero.
    return (k - 1) * std::min(rx, ry);
  };
}

Sdf RoundRect(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Half-sizes of the inner box that the radius is added back around; a radius above half the
  // shorter side would make one negative.
  float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

namespace {
// Distance from p to segment ab, and the parameter of the nearest point.
float SegDist(float px, float py, float ax, float ay, float bx, float by, float* t_out) {
  float abx = bx - ax, aby = by - ay;
  float len2 = abx * abx + aby * aby;
  // Clamping keeps the nearest point on the segment, which gives strokes round ends. A zero-length
  // segment is treated as the point a.
  float t = len2 > 0 ? std::clamp(((px - ax) * abx + (py - ay) * aby) / len2, 0.0f, 1.0f) : 0.0f;
  if (t_out) *t_out = t;
  return std::hypot(px - ax - abx * t, py - ay - aby * t);
}
}  // namespace

Sdf Segment(float ax, float ay, float bx, float by, float half_width) {
  return [=](float x, float y) { return SegDist(x, y, ax, ay, bx, by, nullptr) - half_width; };
}

// w0 and w1 are full widths at the two ends, unlike Segment's half width. At least one point is
// required, and a single point draws nothing because there is no segment to measure.
Sdf Stroke(std::vector<std::pair<float, float>> pts, float w0, float w1) {
  std::vector<float> cum(pts.size(), 0.0f);
  for (size_t i = 1; i < pts.size(); ++i)
    cum[i] =
        cum[i - 1] + std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second);
  float total = std::max(cum.back(), 1e-3f);
  return [=](float x, float y) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < pts.size(); ++i) {
      float t;
      float d = SegDist(x, y, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, &t);
      // The taper follows length travelled, not point count: with segments of 30 and 10 and widths
      // 4 to 8, the joint lies at 0.75 and is 7 wide.
      float along = (cum[i - 1] + (cum[i] - cum[i - 1]) * t) / total;
      float hw = (w0 + (w1 - w0) * along) / 2;
      best = std::min(best, d - hw);
    }
    return best;
  };
}

Sdf Polygon(std::vector<std::pair<float, float>> pts) {
  return [=](float x, float y) {
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    // j trails i and starts at the last point, so the outline closes itself without repeating the
    // first point.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      auto [xi, yi] = pts[i];
      auto [xj, yj] = pts[j];
      best = std::min(best, SegDist(x, y, xi, yi, xj, yj, nullptr));
      // Even-odd test: each edge crossed to the right of the point flips the state. The first
      // condition skips horizontal edges, so the division can't be by zero, and counts a shared
      // vertex only once.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf a, Sdf b) {
  // Negating b swaps its inside and outside: a point 3 deep in a and 1 deep in b gives max(-3, 1)
  // = 1, outside.
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Moves the edge outward by this many pixels, or inward when negative, as far as the input is a
// true distance.
Sdf Grow(Sdf a, float by) {
  return [=](float x, float y) { return a(x, y) - by; };
}

}  // namespace assetgen
