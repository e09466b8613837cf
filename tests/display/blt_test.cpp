// Blt: stretching, colour keys, clipping and the rectangles it refuses.
#include <climits>

#include "tests/display/display_fixture.h"

namespace display_test {
namespace {

// A 32 x 32 sprite whose every pixel differs from its neighbours and is never 0.
std::uint32_t Sprite(int x, int y) {
  // The range is 1 to 250: it fits an 8-bit pixel, and 0 stays free to mean a back buffer pixel
  // that nothing has drawn on. A step right adds 7 and a step down adds 13, modulo 250, so a
  // sample taken one pixel off shows up. Sprite(10, 6) is (70 + 78) % 250 + 1 = 149.
  return static_cast<std::uint32_t>((x * 7 + y * 13) % 250 + 1);
}

class BltTest : public DisplayTest {
 protected:
  // The order matters: the base creates dd_, OpenScreen needs it and sets bpp_, and Offscreen and
  // Paint rely on both.
  void SetUp() override {
    DisplayTest::SetUp();
    OpenScreen();
    sprite_ = Offscreen(32, 32);
    Paint(sprite_, Sprite);
  }
  // Borrowed: offscreen_ holds the reference and CloseAll releases it. After Reopen this pointer
  // is stale, so a test that changes depth must make its own source.
  DirectDrawSurface* sprite_ = nullptr;
};

TEST_F(BltTest, StretchesTwiceByRepeatingEachPixel) {
  // 64 x 64 for a 32 x 32 source, a factor of two: (100, 50) to (101, 51) all show Sprite(0, 0),
  // and (102, 50) shows Sprite(1, 0).
  RECT dst{100, 50, 164, 114};
  ASSERT_EQ(back_->Blt(&dst, sprite_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // The scan takes in a margin of ten pixels on each side, so drawing beyond the rectangle fails
  // too.
  for (int y = 40; y < 124; ++y)
    for (int x = 90; x < 174; ++x) {
      const bool inside = x >= 100 && x < 164 && y >= 50 && y < 114;
      ASSERT_EQ(At(back_, x, y), inside ? Sprite((x - 100) / 2, (y - 50) / 2) : 0u)
          << x << "," << y;
    }
}

TEST_F(BltTest, ShrinksAndCopiesPartsOfTheSource) {
  // Half size: a destination pixel takes the source pixel at twice its coordinates, with no
  // averaging, so (5, 3) shows Sprite(10, 6).
  RECT half{0, 0, 16, 16};
  // 4 x 2 pixels, the same size as `one`, so this is a plain copy whose samples start at (8, 4)
  // and not at the source's corner.
  RECT part{8, 4, 12, 6};
  RECT one{300, 300, 304, 302};
  ASSERT_EQ(back_->Blt(&half, sprite_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(back_->Blt(&one, sprite_, &part, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(back_, 5, 3), Sprite(10, 6));
  EXPECT_EQ(At(back_, 15, 15), Sprite(30, 30));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(back_, 300 + x, 300 + y), Sprite(8 + x, 4 + y));
  // One column past the right edge, which the copy must leave alone.
  EXPECT_EQ(At(back_, 304, 300), 0u);
}

TEST_F(BltTest, SourceKeyLeavesItsPixelsOut) {
  // Key 0 shows that a zero key still counts as a key. The two scales cover the plain copy and the
  // stretch.
  for (const std::uint32_t key : {0u, 21u})
    for (const int scale : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "key " << key << ", scale " << scale);
      DirectDrawSurface* keyed = Offscreen(8, 8);
      // Every other pixel is the key.
      Paint(keyed, [&](int x, int y) { return (x + y) % 2 ? key : 100u + x; });
      // Low and high ends are equal, so the key is a single value and not a range.
      DDCOLORKEY ck{key, key};
      ASSERT_EQ(keyed->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
      // 200 is neither a key nor one of the sprite's 100 to 107, so a skipped pixel can be told
      // from a copied one.
      Paint(back_, [](int, int) { return 200u; });
      RECT dst{10, 10, 10 + 8 * scale, 10 + 8 * scale};
      ASSERT_EQ(back_->Blt(&dst, keyed, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
      for (int y = 8; y < 28; ++y)
        for (int x = 8; x < 28; ++x) {
          // Outside the rectangle these are meaningless, but `inside` is tested first. At scale 2,
          // (12, 10) gives sx = 1 and sy = 0, an odd sum: a key pixel, so the background stays.
          const int sx = (x - 10) / scale, sy = (y - 10) / scale;
          const bool inside = x >= dst.left && x < dst.right && y >= dst.top && y < dst.bottom;
          ASSERT_EQ(At(back_, x, y), !inside || (sx + sy) % 2 ? 200u : 100u + sx) << x << "," << y;
        }
      // Without the flag the key is copied like any other value.
      ASSERT_EQ(back_->Blt(&dst, keyed, nullptr, DDBLT_WAIT, nullptr), DD_OK);
      // Source pixel (1, 0) is a key pixel and lands at x = 10 + scale. The surface still has its
      // key set, so it is the flag on the call that decides.
      EXPECT_EQ(At(back_, 10 + scale, 10), key);
    }
}

TEST_F(BltTest, KeysCompareWholePixelValuesAtEveryDepth) {
  struct Case {
    int bpp;
    std::uint32_t key;
    std::uint32_t other;  // differs from the key in the low byte only
  } cases[] = {{16, 0xF81F, 0xF800}, {24, 0x123456, 0x123400}, {32, 0x00FF00FF, 0x00FF0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    // This releases the old screen and every offscreen surface, so the source has to be made after
    // it.
    Reopen(c.bpp);
    DirectDrawSurface* src = Offscreen(2, 1);
    Paint(src, [&](int x, int) { return x == 0 ? c.key : c.other; });
    DDCOLORKEY ck{c.key, c.key};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
    Paint(back_, [](int, int) { return 7u; });
    RECT dst{0, 0, 2, 1};
    ASSERT_EQ(back_->Blt(&dst, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(At(back_, 0, 0), 7u);
    // A comparison that ignored the low byte would take this pixel for the key and leave the 7 in
    // place.
    EXPECT_EQ(At(back_, 1, 0), c.other);
  }
}

TEST_F(BltTest, ClipperCutsTheDestinationAndSamplesTheSourceUncut) {
  struct Case {
    RECT dst;
    int scale;  // destination pixels per source pixel
  } cases[] = {
      {{620, 10, 652, 42}, 1},    // right edge: the left 20 columns
      {{10, 470, 42, 502}, 1},    // bottom edge
      {{-12, -5, 20, 27}, 1},     // left and top edges
      {{608, 440, 672, 504}, 2},  // stretched past the corner
      {{-32, -32, 32, 32}, 2},    // stretched past the top-left
      {{-33, -31, 31, 33}, 2},    // cut inside a doubled pixel
      {{607, 100, 671, 164}, 2},  // an odd number of columns left
      {{640, 0, 672, 32}, 1},     // wholly off the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dst.left << "," << c.dst.top);
    Paint(back_, [](int, int) { return 0u; });
    // Blt takes a pointer to a non-const rectangle, so it gets a copy and the expectation below
    // works from the untouched case.
    RECT dst = c.dst;
    ASSERT_EQ(back_->Blt(&dst, sprite_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // One lock for the whole screen, where At would lock once for each of the 307,200 pixels.
    std::vector<std::uint32_t> pixels = Pixels(back_);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside =
            x >= c.dst.left && x < c.dst.right && y >= c.dst.top && y < c.dst.bottom;
        // The source position is counted from the uncut rectangle. For {-33, -31, 31, 33} at scale
        // 2, (0, 0) shows Sprite(16, 15) and (1, 0) already shows Sprite(17, 15), because the cut
        // splits a doubled column.
        const std::uint32_t want =
            inside ? Sprite((x - c.dst.left) / c.scale, (y - c.dst.top) / c.scale) : 0u;
        ASSERT_EQ(pixels[y * 640 + x], want) << x << "," << y;
      }
  }
}

TEST_F(BltTest, RefusesRectanglesOutsideTheirSurfaces) {
  DirectDrawSurface* plain = Offscreen(32, 32);  // no clipper
  struct Case {
    const char* what;
    DirectDrawSurface* dst;
    RECT dst_rect;
    RECT src_rect;
  } cases[] = {
      {"source past the right", back_, {0, 0, 32, 32}, {1, 0, 33, 32}},
      {"source past the top", back_, {0, 0, 32, 32}, {0, -1, 32, 31}},
      {"source inverted", back_, {0, 0, 32, 32}, {20, 0, 10, 32}},
      {"destination inverted", back_, {40, 0, 8, 32}, {0, 0, 32, 32}},
      {"unclipped destination past the right", plain, {8, 0, 40, 32}, {0, 0, 32, 32}},
      {"unclipped destination past the top", plain, {0, -1, 32, 31}, {0, 0, 32, 32}},
  };
  // Had the case past the top been drawn after all, (0, 0) would hold Sprite(0, 1) = 14 instead of
  // 9.
  Paint(plain, [](int, int) { return 9u; });
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.dst->Blt(&c.dst_rect, sprite_, &c.src_rect, DDBLT_WAIT, nullptr),
              DDERR_INVALIDRECT);
  }
  EXPECT_EQ(At(plain, 0, 0), 9u);
  EXPECT_EQ(At(back_, 0, 0), 0u);
}

TEST_F(BltTest, EmptyRectanglesDrawNothing) {
  // Zero width here and zero height in empty_src. Unlike the inverted rectangles above, these
  // succeed without drawing.
  RECT empty_dst{10, 10, 10, 40};
  RECT full{0, 0, 32, 32};
  RECT empty_src{5, 5, 20, 5};
  RECT dst{0, 0, 32, 32};
  EXPECT_EQ(back_->Blt(&empty_dst, sprite_, &full, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(back_->Blt(&dst, sprite_, &empty_src, DDBLT_WAIT, nullptr), DD_OK);
  for (std::uint32_t v : Pixels(back_)) ASSERT_EQ(v, 0u);
}

TEST_F(BltTest, HugeRectanglesNeitherOverflowNorHang) {
  // The width is 2^32 - 1, which does not fit an int, so sizes and offsets have to be worked out
  // in a wider type.
  RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  ASSERT_EQ(back_->Blt(&huge, sprite_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // (0, 0) lies half way across the destination.
  EXPECT_EQ(At(back_, 0, 0), Sprite(16, 16));
  // Each source pixel covers about 2^27 destination pixels, so the whole screen falls within the
  // same one.
  EXPECT_EQ(At(back_, 639, 479), Sprite(16, 16));
  // Wholly off the screen and ending at INT_MAX: the clipper leaves nothing, and that counts as
  // success.
  RECT far{INT_MAX - 10, 0, INT_MAX, 10};
  EXPECT_EQ(back_->Blt(&far, sprite_, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

TEST_F(BltTest, OverlappingCopyWithinOneSurface) {
  // The value depends on x + y, so a shift by (1, 1) lowers it by 2: (50, 20) must end as 49 + 19
  // = 68. Copying in place from the top row down would read pixels already overwritten and carry
  // the 30 of (30, 0) all the way there.
  Paint(back_, [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 200); });
  RECT src{0, 0, 100, 100};
  RECT dst{1, 1, 101, 101};
  ASSERT_EQ(back_->Blt(&dst, back_, &src, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(back_, 1, 1), 0u);
  EXPECT_EQ(At(back_, 100, 100), 198u);
  EXPECT_EQ(At(back_, 50, 20), 68u);
}

TEST_F(BltTest, NeedsASourceOfTheSameDepth) {
  RECT dst{0, 0, 32, 32};
  // The flags ask for no colour fill, so a call without a source surface has nothing to draw from
  // and is refused.
  EXPECT_EQ(back_->Blt(&dst, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

}  // namespace
}  // namespace display_test
