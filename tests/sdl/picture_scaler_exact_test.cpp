// The software presenter's whole picture, with its vector paths and the rows it reuses, against
// the same drawing made with the plain row kernels alone, over random pictures and palettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sdl/picture_scaler.h"

namespace platform::sdl {
namespace {

// Each picture row through the palette and the plain column filter, then each output row copied
// or mixed from two of them: one pass, no reuse, no vector instructions.
std::vector<std::uint32_t> PlainDrawing(const Picture& picture, const Layout& layout, int out_w,
                                        int out_h) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(out_w) * out_h, 0);
  std::uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = picture.palette[i];
    lut[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
  }
  const Rect& d = layout.dest;
  const int k = layout.whole_scale;
  auto at = [&](int x, int y) -> std::uint32_t& {
    return out[static_cast<std::size_t>(d.y + y) * out_w + d.x + x];
  };
  auto source = [&](int x, int y) {
    return lut[picture.pixels[static_cast<std::size_t>(y) * picture.pitch + x]];
  };
  if (d.w == picture.width * k && d.h == picture.height * k) {
    for (int y = 0; y < d.h; ++y)
      for (int x = 0; x < d.w; ++x) at(x, y) = source(x / k, y / k);
    return out;
  }
  const std::vector<Tap> columns = ComputeTaps(picture.width, k, d.w);
  const std::vector<Tap> rows = ComputeTaps(picture.height, k, d.h);
  std::vector<std::vector<std::uint32_t>> filtered(static_cast<std::size_t>(picture.height));
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(picture.width) + 1);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) rgb[static_cast<std::size_t>(x)] = source(x, y);
    rgb[static_cast<std::size_t>(picture.width)] = rgb[static_cast<std::size_t>(picture.width) - 1];
    filtered[static_cast<std::size_t>(y)].resize(static_cast<std::size_t>(d.w));
    FilterRowPlain(rgb.data(), columns.data(), filtered[static_cast<std::size_t>(y)].data(),
                   columns.size());
  }
  for (int y = 0; y < d.h; ++y) {
    const Tap tap = rows[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = filtered[static_cast<std::size_t>(tap.index)].data();
    const std::uint32_t* lower =
        tap.weight == 0 ? upper : filtered[static_cast<std::size_t>(tap.index) + 1].data();
    BlendRowsPlain(upper, lower, tap.weight, &at(0, y), static_cast<std::size_t>(d.w));
  }
  return out;
}

TEST(PictureScalerExactTest, DrawsWhatThePlainKernelsDrawToTheBit) {
  struct Case {
    int out_w, out_h, picture_w, picture_h;
  };
  const Case cases[] = {
      {1920, 1080, 640, 480},  // the usual full screen: 2 then 2.25
      {2560, 1440, 640, 480},  // 3 then exactly 3
      {1366, 768, 640, 480},   // 1 then 1.6
      {3840, 2160, 640, 480},  // 4 then 4.5
      {1280, 1024, 640, 480},  // letterboxed
      {1000, 700, 640, 480},   // smoothing alone
      {600, 400, 640, 480},    // smaller than the picture: the taps spread out
      {1700, 900, 333, 250},   // a picture whose rows do not fill whole vectors
  };
  std::uint32_t seed = 2024;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(testing::Message() << c.out_w << "x" << c.out_h << " from " << c.picture_w << "x"
                                      << c.picture_h << ", round " << round);
      const int pitch = c.picture_w + 5;
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * c.picture_h);
      // Random indices in runs, as a game's pictures have them, and lone pixels between.
      std::uint8_t index = 0;
      for (auto& p : pixels) {
        if (next() % 4 != 0) index = static_cast<std::uint8_t>(next());
        p = index;
      }
      PALETTEENTRY palette[256];
      for (auto& e : palette)
        e = PALETTEENTRY{static_cast<BYTE>(next()), static_cast<BYTE>(next()),
                         static_cast<BYTE>(next()), static_cast<BYTE>(next())};
      palette[0] = {0, 0, 0, 0};
      palette[1] = {255, 255, 255, 255};
      const Picture picture{pixels.data(), c.picture_w, c.picture_h, pitch, palette};
      const Layout layout = ComputeLayout(c.out_w, c.out_h, c.picture_w, c.picture_h);
      std::vector<std::uint32_t> out(static_cast<std::size_t>(c.out_w) * c.out_h, 0x00ABCDEFu);
      PictureScaler scaler;
      scaler.Draw(picture, layout, out.data(), c.out_w, c.out_h, static_cast<std::size_t>(c.out_w));
      const std::vector<std::uint32_t> plain = PlainDrawing(picture, layout, c.out_w, c.out_h);
      std::size_t differ = 0;
      for (std::size_t i = 0; i < out.size(); ++i) differ += out[i] != plain[i];
      EXPECT_EQ(differ, 0u);
    }
  }
}

// The game's play scene: a background that moves down a row each frame under a still band.
TEST(PictureScalerExactTest, DrawsAgainOnlyTheRowsThatChangedIntoAKeptOutput) {
  constexpr int kW = 640, kH = 480, kStill = 96;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kW) * kH);
  std::uint32_t seed = 77;
  for (auto& p : pixels) p = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  PALETTEENTRY palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), 0};
  const Picture picture{pixels.data(), kW, kH, kW, palette};
  auto scroll = [&] {
    std::vector<std::uint8_t> moved(pixels);
    for (int y = kStill + 1; y < kH; ++y)
      std::copy_n(&pixels[static_cast<std::size_t>(y - 1) * kW], kW,
                  &moved[static_cast<std::size_t>(y) * kW]);
    std::copy_n(&pixels[static_cast<std::size_t>(kH - 1) * kW], kW,
                &moved[static_cast<std::size_t>(kStill) * kW]);
    pixels = moved;
  };
  // The output rows that read picture rows from `first` on, as the row taps say.
  auto rows_from = [](const Layout& layout, int height, int first) {
    const std::vector<Tap> taps = ComputeTaps(height, layout.whole_scale, layout.dest.h);
    int y = 0;
    while (taps[static_cast<std::size_t>(y)].index +
               (taps[static_cast<std::size_t>(y)].weight ? 1 : 0) <
           first)
      ++y;
    return RowBand{layout.dest.y + y, layout.dest.h - y};
  };
  for (const auto& size : {std::pair{1920, 1080}, std::pair{1280, 960}}) {
    // Plain names, not bindings: the lambdas below capture them (which C++17 compilers refuse).
    const int out_w = size.first, out_h = size.second;
    SCOPED_TRACE(testing::Message() << out_w << "x" << out_h);
    const Layout layout = ComputeLayout(out_w, out_h, kW, kH);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(out_w) * out_h, 7u);
    PictureScaler scaler;
    auto draw = [&](std::vector<std::uint32_t>& into, bool kept) {
      scaler.Draw(picture, layout, into.data(), out_w, out_h, static_cast<std::size_t>(out_w),
                  !kept, kept);
      EXPECT_EQ(into, PlainDrawing(picture, layout, out_w, out_h));
      return scaler.drawn();
    };
    const RowBand whole{layout.dest.y, layout.dest.h};
    auto is = [](const std::vector<RowBand>& bands, RowBand band) {
      return bands.size() == 1 && bands[0].y == band.y && bands[0].h == band.h;
    };
    EXPECT_TRUE(is(draw(out, false), whole));  // the first drawing: everything
    for (int frame = 0; frame < 3; ++frame) {
      scroll();
      EXPECT_TRUE(is(draw(out, true), rows_from(layout, kH, kStill)));
    }
    EXPECT_TRUE(draw(out, true).empty());  // nothing changed
    palette[200].peGreen ^= 1;             // a palette change: everything
    EXPECT_TRUE(is(draw(out, true), whole));
    std::vector<std::uint32_t> other(out.size(), 0u);  // another buffer: everything
    EXPECT_TRUE(is(draw(other, true), whole));
  }
}

}  // namespace
}  // namespace platform::sdl
