// The software presenter's picture against a reference made here the slow way: the whole-multiple
// image built pixel by pixel, then bilinear filtering in floating point at the sample positions
// OpenGL's linear filter uses (pixel centres, clamped at the edges).
#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform::sdl {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPitch = 648;  // rows padded, as a surface's may be

struct Fixture {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kPitch * kHeight, 0xEE);
  PALETTEENTRY palette[256];
  Fixture() {
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (auto& e : palette)
      e = PALETTEENTRY{static_cast<BYTE>(next()), static_cast<BYTE>(next()),
                       static_cast<BYTE>(next()), 0};
    palette[0] = {0, 0, 0, 0};
    palette[255] = {255, 255, 255, 0};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t index = static_cast<std::uint8_t>(next());
        // A pixel checkerboard in one corner and a one-pixel white frame, where an offset or a
        // wrong edge shows at once.
        if (x < 64 && y < 64) index = ((x + y) & 1) ? 255 : 0;
        if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) index = 255;
        pixels[static_cast<std::size_t>(y) * kPitch + x] = index;
      }
    }
  }
  Picture picture() const { return {pixels.data(), kWidth, kHeight, kPitch, palette}; }
  // Channel c (0 red, 1 green, 2 blue) of picture pixel (x, y).
  int Channel(int x, int y, int c) const {
    const PALETTEENTRY& e = palette[pixels[static_cast<std::size_t>(y) * kPitch + x]];
    return c == 0 ? e.peRed : c == 1 ? e.peGreen : e.peBlue;
  }
};

// Where output pixel i of `dest` samples an image of `size` pixels: the two texels and the weight
// of the second.
struct Sample {
  int first, second;
  double weight;
};
Sample SampleAt(int i, int size, int dest) {
  double at = (i + 0.5) * size / dest - 0.5;
  at = std::clamp(at, 0.0, static_cast<double>(size - 1));
  const int first = static_cast<int>(std::floor(at));
  return {first, std::min(first + 1, size - 1), at - first};
}

int ReferenceChannel(const Fixture& f, const Layout& layout, int x, int y, int c) {
  const int k = layout.whole_scale;
  const Sample sx = SampleAt(x, kWidth * k, layout.dest.w);
  const Sample sy = SampleAt(y, kHeight * k, layout.dest.h);
  // The whole-multiple image: texel (u, v) is picture pixel (u / k, v / k).
  auto texel = [&](int u, int v) { return f.Channel(u / k, v / k, c); };
  const double top =
      texel(sx.first, sy.first) * (1 - sx.weight) + texel(sx.second, sy.first) * sx.weight;
  const double bottom =
      texel(sx.first, sy.second) * (1 - sx.weight) + texel(sx.second, sy.second) * sx.weight;
  return static_cast<int>(std::lround(top * (1 - sy.weight) + bottom * sy.weight));
}

TEST(PictureScalerTest, MatchesTheReferenceExactlyAtWholeMultiplesAndWithin2Otherwise) {
  struct Case {
    int out_w, out_h;
    bool exact;
  };
  const Case cases[] = {
      {640, 480, true},     // 1:1
      {1280, 960, true},    // 2:1
      {1920, 1440, true},   // 3:1
      {1440, 1200, false},  // 2.25:1, letterboxed
      {1920, 1080, false},  // 2.25:1, pillarboxed
      {1000, 700, false},   // 1.46:1 from 1x: smoothing alone
      {600, 400, false},    // smaller than the picture
  };
  const Fixture fixture;
  PictureScaler scaler;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.out_w << "x" << c.out_h);
    const Layout layout = ComputeLayout(c.out_w, c.out_h, kWidth, kHeight);
    const std::size_t pitch = static_cast<std::size_t>(c.out_w) + 3;
    // Whatever was there before must not survive in the borders.
    std::vector<std::uint32_t> out(pitch * c.out_h, 0x00ABCDEFu);
    scaler.Draw(fixture.picture(), layout, out.data(), c.out_w, c.out_h, pitch);
    const Rect& d = layout.dest;
    int worst = 0;
    long border_lit = 0;
    for (int y = 0; y < c.out_h; ++y) {
      for (int x = 0; x < c.out_w; ++x) {
        const std::uint32_t got = out[static_cast<std::size_t>(y) * pitch + x];
        if (x < d.x || x >= d.x + d.w || y < d.y || y >= d.y + d.h) {
          border_lit += got != 0;
          continue;
        }
        ASSERT_EQ(got >> 24, 0u);
        for (int ch = 0; ch < 3; ++ch) {
          const int value = static_cast<int>((got >> (16 - 8 * ch)) & 0xFF);
          worst = std::max(
              worst, std::abs(value - ReferenceChannel(fixture, layout, x - d.x, y - d.y, ch)));
        }
      }
    }
    EXPECT_EQ(border_lit, 0);
    EXPECT_LE(worst, c.exact ? 0 : 2);
    // The padding past each row is not the picture's.
    EXPECT_EQ(out[pitch - 1], 0x00ABCDEFu);
  }
}

TEST(PictureScalerTest, SameScalerFollowsALayoutChange) {
  const Fixture fixture;
  PictureScaler reused, fresh;
  std::vector<std::uint32_t> a(1920 * 1080), b(1920 * 1080);
  const Layout first = ComputeLayout(1440, 1200, kWidth, kHeight);
  reused.Draw(fixture.picture(), first, a.data(), 1440, 1200, 1440);
  const Layout second = ComputeLayout(1920, 1080, kWidth, kHeight);
  reused.Draw(fixture.picture(), second, a.data(), 1920, 1080, 1920);
  fresh.Draw(fixture.picture(), second, b.data(), 1920, 1080, 1920);
  EXPECT_EQ(a, b);
}

TEST(PictureScalerTest, DrawsNothingForAnEmptyPictureOrARectangleOutsideTheOutput) {
  const Fixture fixture;
  PictureScaler scaler;
  std::vector<std::uint32_t> out(640 * 480, 7u);
  Picture no_palette = fixture.picture();
  no_palette.palette = nullptr;
  scaler.Draw(no_palette, ComputeLayout(640, 480, kWidth, kHeight), out.data(), 640, 480, 640);
  Layout too_big = ComputeLayout(1280, 960, kWidth, kHeight);
  scaler.Draw(fixture.picture(), too_big, out.data(), 640, 480, 640);
  Layout shifted = ComputeLayout(640, 480, kWidth, kHeight);
  shifted.dest.x = 1;
  scaler.Draw(fixture.picture(), shifted, out.data(), 640, 480, 640);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint32_t p) { return p == 7u; }));
}

TEST(PictureScalerTest, VectorBlendsAgreeWithThePlainOneAtEveryWeightAndLength) {
  std::vector<std::uint32_t> a(37), b(37);
  std::uint32_t seed = 99;
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = (seed = seed * 1664525u + 1013904223u) & 0xFFFFFFu;
    b[i] = (seed = seed * 1664525u + 1013904223u) & 0xFFFFFFu;
  }
  a[0] = 0xFFFFFF;  // the extremes, where a 16-bit lane would overflow if it could
  b[0] = 0xFFFFFF;
  a[1] = 0;
  b[1] = 0xFFFFFF;
  for (const RowKernels& kernels : AvailableRowKernels()) {
    for (int weight : {0, 1, 127, 128, 255}) {
      for (std::size_t length :
           {std::size_t{0}, std::size_t{3}, std::size_t{11}, std::size_t{37}}) {
        SCOPED_TRACE(testing::Message()
                     << kernels.name << " weight " << weight << " length " << length);
        std::vector<std::uint32_t> vector_out(38, 1u), plain_out(38, 1u);
        kernels.blend(a.data(), b.data(), weight, vector_out.data(), length);
        BlendRowsPlain(a.data(), b.data(), weight, plain_out.data(), length);
        EXPECT_EQ(vector_out, plain_out);
        // Output rows start anywhere a pixel may: each start within a 64-byte line, with the
        // pixels before and after left alone.
        for (std::size_t start = 1; start < 16; ++start) {
          std::vector<std::uint32_t> shifted(start + 38, 1u);
          kernels.blend(a.data(), b.data(), weight, shifted.data() + start, length);
          EXPECT_EQ(std::vector<std::uint32_t>(shifted.begin() + start, shifted.end()), plain_out)
              << "starting " << start << " pixels in";
          EXPECT_TRUE(std::all_of(shifted.begin(), shifted.begin() + start,
                                  [](std::uint32_t p) { return p == 1u; }));
        }
        if (length > 1) {
          EXPECT_EQ(plain_out[0], 0xFFFFFFu);
          const std::uint32_t mixed = (255u * weight + 128) >> 8;
          EXPECT_EQ(plain_out[1], mixed * 0x010101u);
        }
        EXPECT_EQ(plain_out[length], 1u);  // nothing written past the end
      }
    }
  }
}

TEST(PictureScalerTest, VectorRowFiltersAgreeWithThePlainOne) {
  std::vector<std::uint32_t> row(kWidth + 1);
  std::uint32_t seed = 7;
  for (auto& p : row) p = (seed = seed * 1664525u + 1013904223u) & 0xFFFFFFu;
  row[kWidth] = row[kWidth - 1];
  for (const RowKernels& kernels : AvailableRowKernels()) {
    if (kernels.filter == nullptr) continue;
    for (int dest : {1440, 1000, 533, 3}) {
      const std::vector<Tap> taps = ComputeTaps(kWidth, dest >= 1280 ? 2 : 1, dest);
      for (std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{13}, taps.size()}) {
        if (count > taps.size()) continue;
        SCOPED_TRACE(testing::Message()
                     << kernels.name << ": " << dest << " taps, " << count << " done");
        std::vector<std::uint32_t> vector_out(taps.size() + 1, 1u), plain_out(taps.size() + 1, 1u);
        kernels.filter(row.data(), taps.data(), WeightLanes(taps).data(), vector_out.data(), count);
        FilterRowPlain(row.data(), taps.data(), plain_out.data(), count);
        EXPECT_EQ(vector_out, plain_out);
        EXPECT_EQ(plain_out[count], 1u);
      }
    }
  }
}

}  // namespace
}  // namespace platform::sdl
