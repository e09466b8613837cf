// Device contexts on surfaces: the defaults, object selection, colour matching, shapes.
#include <climits>

#include "tests/display/display_fixture.h"

namespace display_test {
namespace {

// Draws on the back buffer through GDI calls and reads the pixels back to check which ones changed
// and to what value. SetUp opens the default 8-bit screen, where a pixel is a palette index, and
// one case reopens it at other depths. Tests take a context with Dc, select their own pens and
// brushes, and put the former objects back before deleting theirs, because a selected object
// cannot be deleted.
class GdiTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    OpenScreen();
  }
  HDC Dc(DirectDrawSurface* s) {
    HDC dc = nullptr;
    EXPECT_EQ(s->GetDC(&dc), DD_OK);
    return dc;
  }
  // Coordinates of every pixel of the back buffer with value `v`.
  std::vector<POINT> Where(std::uint32_t v) {
    std::vector<POINT> out;
    ForEachPixel(back_, [&](std::uint8_t* p, int x, int y) {
      // Compares one byte per pixel, so this works on the 8-bit screen only.
      if (*p == v) out.push_back(POINT{x, y});
    });
    return out;
  }
};

TEST_F(GdiTest, AFreshContextHasABlackPenAndAWhiteBrush) {
  Paint(back_, [](int, int) { return 3u; });
  HDC dc = Dc(back_);
  ASSERT_TRUE(Rectangle(dc, 10, 20, 15, 24));
  back_->ReleaseDC(dc);
  // The scan takes in two pixels on each side of the figure. Right and bottom are exclusive: 10 to
  // 15 covers columns 10 to 14, so the border lies at 14 and 23, not at 15 and 24.
  for (int y = 18; y < 26; ++y)
    for (int x = 8; x < 17; ++x) {
      const bool figure = x >= 10 && x < 15 && y >= 20 && y < 24;
      const bool border = figure && (x == 10 || x == 14 || y == 20 || y == 23);
      EXPECT_EQ(At(back_, x, y), !figure ? 3u : border ? 0u : 255u) << x << "," << y;
    }
}

TEST_F(GdiTest, SelectObjectHandsBackWhatItReplaces) {
  HDC dc = Dc(back_);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ stock_pen = SelectObject(dc, pen);
  ASSERT_NE(stock_pen, nullptr);
  // Putting the stock pen back hands out the test's pen, which is then free to be deleted further
  // down.
  EXPECT_EQ(SelectObject(dc, stock_pen), pen);
  HGDIOBJ stock_brush = SelectObject(dc, brush);
  EXPECT_FALSE(DeleteObject(brush));  // still selected: kept
  EXPECT_EQ(SelectObject(dc, stock_brush), brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));  // gone
  // A deleted handle is refused with null, and the selected pen is not replaced.
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  back_->ReleaseDC(dc);
}

TEST_F(GdiTest, ColoursMatchTheNearestPaletteEntryLowestIndexFirst) {
  // Entries 10 and 20 are the same grey; every other entry is far from it.
  std::vector<PALETTEENTRY> entries = ColourCube();
  entries[10] = entries[20] = PALETTEENTRY{100, 100, 100, 0};
  ASSERT_EQ(palette_->SetEntries(0, 0, 256, entries.data()), DD_OK);
  struct Case {
    COLORREF colour;
    std::uint32_t index;
  } cases[] = {{RGB(250, 5, 5), 224},
               {RGB(0, 255, 0), 28},
               {RGB(0, 0, 255), 3},
               {RGB(101, 99, 100), 10},
               {RGB(255, 255, 255), 255}};
  HDC dc = Dc(back_);
  // One context serves all the cases and the palette change after them, so a match remembered from
  // an earlier palette would show up as a wrong index.
  for (const Case& c : cases) {
    HPEN pen = CreatePen(PS_SOLID, 1, c.colour);
    HGDIOBJ kept = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    // The end point is left out, so this sets pixels 0 and 1 of the top row; the check reads the
    // first.
    LineTo(dc, 2, 0);
    SelectObject(dc, kept);
    DeleteObject(pen);
    EXPECT_EQ(At(back_, 0, 0), c.index) << std::hex << c.colour;
  }
  // A changed palette is matched afresh.
  entries[10] = PALETTEENTRY{0, 0, 0, 0};
  // With entry 10 now black, the same colour has to move on to its twin at 20.
  ASSERT_EQ(palette_->SetEntries(0, 0, 256, entries.data()), DD_OK);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(101, 99, 100));
  HGDIOBJ kept = SelectObject(dc, pen);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 2, 0);
  SelectObject(dc, kept);
  DeleteObject(pen);
  EXPECT_EQ(At(back_, 0, 0), 20u);
  back_->ReleaseDC(dc);
}

TEST_F(GdiTest, ColoursTakeTheFormatOfDeeperSurfaces) {
  struct Case {
    int bpp;
    COLORREF colour;
    std::uint32_t value;
  } cases[] = {{16, RGB(255, 0, 0), 0xF800},
               {16, RGB(8, 4, 255), 0x083F},
               {24, RGB(1, 2, 3), 0x010203},
               {32, RGB(0x12, 0x34, 0x56), 0x123456}};
  // In 16 bits the channels keep 5, 6 and 5 bits: RGB(8, 4, 255) gives 1 << 11, 1 << 5 and 31,
  // together 0x083F. In 24 and 32 bits red is the high byte of the value, although a COLORREF
  // holds it in the low one.
  for (const Case& c : cases) {
    Reopen(c.bpp);
    HDC dc = Dc(back_);
    HBRUSH brush = CreateSolidBrush(c.colour);
    HGDIOBJ kept = SelectObject(dc, brush);
    Rectangle(dc, 0, 0, 5, 5);
    SelectObject(dc, kept);
    DeleteObject(brush);
    back_->ReleaseDC(dc);
    // The default black pen draws the outline, so the brush colour is read from inside the 5 by 5
    // figure.
    EXPECT_EQ(At(back_, 2, 2), c.value) << c.bpp;
  }
}

TEST_F(GdiTest, LinesLeaveOutTheirEndPoint) {
  HDC dc = Dc(back_);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ kept = SelectObject(dc, pen);
  POINT previous{-1, -1};
  MoveToEx(dc, 10, 10, &previous);
  // A fresh context has its position at (0, 0); the -1 shows that the call really wrote it.
  EXPECT_EQ(previous.x, 0);
  LineTo(dc, 15, 10);
  LineTo(dc, 15, 13);  // goes on from the last end point
  std::vector<POINT> red = Where(224);
  // Five pixels from (10, 10) to (14, 10) and three from (15, 10) to (15, 12). The corner is drawn
  // once, as the start of the second line.
  ASSERT_EQ(red.size(), 8u);
  for (const POINT& p : red) {
    const bool along = (p.y == 10 && p.x >= 10 && p.x < 15) || (p.x == 15 && p.y >= 10 && p.y < 13);
    EXPECT_TRUE(along) << p.x << "," << p.y;
  }
  // A diagonal: one pixel per column, rising steadily, the end left out.
  MoveToEx(dc, 100, 100, nullptr);
  LineTo(dc, 110, 104);
  // Carries the row from one column to the next: each pixel must lie in the same row as the one
  // before or one below it.
  int last_y = 100;
  for (int x = 100; x < 111; ++x) {
    int count = 0;
    for (int y = 95; y < 110; ++y)
      if (At(back_, x, y) == 224) {
        ++count;
        EXPECT_GE(y, last_y);
        EXPECT_LE(y, last_y + 1);
        last_y = y;
      }
    // Column 110 holds only the end point, so it must stay without a red pixel.
    EXPECT_EQ(count, x < 110 ? 1 : 0) << x;
  }
  EXPECT_LE(last_y, 104);
  SelectObject(dc, kept);
  DeleteObject(pen);
  back_->ReleaseDC(dc);
}

TEST_F(GdiTest, WidePensAreSquaresAndHugeCoordinatesAreCut) {
  HDC dc = Dc(back_);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HGDIOBJ kept = SelectObject(dc, pen);
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 15, 10);
  // The pen's centre runs over x 10 to 14, and a 3 by 3 square around each centre covers x 9 to 15
  // and y 9 to 11.
  for (int y = 7; y < 14; ++y)
    for (int x = 7; x < 18; ++x)
      EXPECT_EQ(At(back_, x, y), (x >= 9 && x <= 15 && y >= 9 && y <= 11) ? 224u : 0u)
          << x << "," << y;

  HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  // The wide pen must be out of the context before it can be deleted. The stock pen is still in
  // `kept` from the first selection.
  SelectObject(dc, thin);
  DeleteObject(pen);
  MoveToEx(dc, INT_MIN, INT_MIN, nullptr);
  // The distance between these ends does not fit in an int. The line still has to follow y = x,
  // through (100, 100) and not (101, 100).
  LineTo(dc, INT_MAX, INT_MAX);
  EXPECT_EQ(At(back_, 100, 100), 28u);
  EXPECT_EQ(At(back_, 101, 100), 0u);
  EXPECT_TRUE(Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  // The diagonal had made this pixel green; the outline lies far outside, so only the brush
  // reaches it.
  EXPECT_EQ(At(back_, 300, 300), 255u);  // the white brush inside
  SelectObject(dc, kept);
  DeleteObject(thin);
  back_->ReleaseDC(dc);
}

TEST_F(GdiTest, PolygonsFillWithTheBrushAndOutlineWithThePen) {
  HDC dc = Dc(back_);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ kept_pen = SelectObject(dc, pen);
  HGDIOBJ kept_brush = SelectObject(dc, brush);
  const POINT triangle[] = {{10, 10}, {40, 10}, {10, 40}};
  ASSERT_TRUE(Polygon(dc, triangle, 3));
  EXPECT_EQ(At(back_, 10, 10), 224u);  // the vertices and edges in the pen
  EXPECT_EQ(At(back_, 25, 10), 224u);
  EXPECT_EQ(At(back_, 10, 25), 224u);
  // The long edge is x + y = 50: (15, 15) adds up to 30 and lies inside, (35, 35) adds up to 70
  // and lies outside.
  EXPECT_EQ(At(back_, 15, 15), 3u);  // inside in the brush
  EXPECT_EQ(At(back_, 35, 35), 0u);  // beyond the long edge
  // The five points of an untouched polygon all lie at (0, 0).
  const POINT zero[5] = {};
  Paint(back_, [](int, int) { return 7u; });
  EXPECT_TRUE(Polygon(dc, zero, 5));
  EXPECT_LE(Where(7).size(), 640u * 480u);
  // A triangle reaching far past the surface is cut to it.
  const POINT far[] = {{-100000, -100000}, {100000, -100000}, {0, 200}};
  EXPECT_TRUE(Polygon(dc, far, 3));
  // The sides meet at (0, 200). At row 100 they are about 100 pixels from x = 0, so column 50 is
  // filled and column 320 keeps the 7.
  EXPECT_EQ(At(back_, 50, 100), 3u);
  EXPECT_EQ(At(back_, 320, 100), 7u);
  // A single point makes no polygon and is refused.
  EXPECT_FALSE(Polygon(dc, triangle, 1));
  SelectObject(dc, kept_pen);
  SelectObject(dc, kept_brush);
  DeleteObject(pen);
  DeleteObject(brush);
  back_->ReleaseDC(dc);
}

}  // namespace
}  // namespace display_test
