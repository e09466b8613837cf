// Text: the default font's cell at (x, y), colours matched to the palette, clipping, no font.
#include "platform/text.h"

#include <algorithm>

#include "platform/soft/display/display_control.h"
#include "tests/display/display_fixture.h"

namespace display_test {
namespace {

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom exclusive
  int count = 0;
};

class TextTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    OpenScreen();
    Paint(back_, [](int, int) { return kPaper; });
  }
  // Draws as the graphics layer does: transparent, one colour.
  void Draw(int x, int y, const char* text, COLORREF colour, int mode = TRANSPARENT) {
    HDC dc = nullptr;
    ASSERT_EQ(back_->GetDC(&dc), DD_OK);
    SetBkMode(dc, mode);
    SetTextColor(dc, colour);
    EXPECT_TRUE(TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text))));
    back_->ReleaseDC(dc);
  }
  // The box around every pixel that is no longer paper; all of them must be `ink`.
  Box Inked(std::uint32_t ink) {
    Box box;
    ForEachPixel(back_, [&](std::uint8_t* p, int x, int y) {
      if (*p == kPaper) return;
      EXPECT_EQ(*p, ink) << x << "," << y;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
      ++box.count;
    });
    return box;
  }
  static constexpr std::uint32_t kPaper = 3;  // blue
};

TEST_F(TextTest, GlyphsStandInTheirCellAtXY) {
  // Unifont's "A": rows 4 to 13 of the 16-pixel cell, one byte a row, leftmost pixel the top bit.
  const std::uint8_t a_rows[16] = {0,    0,    0,    0,    0x18, 0x24, 0x24, 0x42,
                                   0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0,    0};
  Draw(100, 50, "A", RGB(0, 255, 0));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(At(back_, 100 + x, 50 + y), (a_rows[y] >> (7 - x)) & 1 ? 28u : kPaper)
          << x << "," << y;  // 28: the cube's pure green
  EXPECT_EQ(Inked(28).count, 24);

  struct Case {
    const char* utf8;
    Box box;  // the ink, relative to (x, y)
  } cases[] = {
      {"漢", {1, 0, 16, 15}},  // full width: a 16-pixel cell
      {"ｵ", {1, 1, 8, 15}},    // half-width katakana: one byte, an 8-pixel cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    Paint(back_, [](int, int) { return kPaper; });
    Draw(100, 50, Cp932(c.utf8), RGB(0, 250, 10));
    const Box box = Inked(28);
    EXPECT_EQ(box.left, 100 + c.box.left);
    EXPECT_EQ(box.top, 50 + c.box.top);
    EXPECT_EQ(box.right, 100 + c.box.right);
    EXPECT_EQ(box.bottom, 50 + c.box.bottom);
  }
}

TEST_F(TextTest, OpaqueFillsTheCellsAndTextAdvancesByGlyph) {
  Draw(10, 20, Cp932("A漢B"), RGB(0, 0, 0), OPAQUE);  // white paper by default
  for (int y = 18; y < 38; ++y)
    for (int x = 8; x < 44; ++x) {
      const bool cell = x >= 10 && x < 10 + 8 + 16 + 8 && y >= 20 && y < 36;
      const std::uint32_t v = At(back_, x, y);
      if (cell)
        EXPECT_TRUE(v == 255u || v == 0u) << x << "," << y;
      else
        EXPECT_EQ(v, kPaper) << x << "," << y;
    }
}

TEST_F(TextTest, TransparentTextLeavesTheBackgroundAndIsCut) {
  Draw(636, 470, "WW", RGB(255, 0, 0));
  Draw(-4, -6, "W", RGB(255, 0, 0));
  ForEachPixel(back_, [&](std::uint8_t* p, int x, int y) {
    if (*p == kPaper) return;
    EXPECT_EQ(*p, 224u);
    EXPECT_TRUE((x >= 636 && y >= 470) || (x < 4 && y < 10)) << x << "," << y;
  });
  Draw(0, 0, "", RGB(255, 0, 0));
}

TEST_F(TextTest, GlyphsMatchTheirOwnShapeWherever) {
  Draw(0, 0, "Karuneo", RGB(255, 255, 255));
  std::vector<std::uint32_t> first = Pixels(back_);
  Paint(back_, [](int, int) { return kPaper; });
  Draw(200, 300, "Karuneo", RGB(255, 255, 255));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 56; ++x) ASSERT_EQ(At(back_, 200 + x, 300 + y), first[y * 640 + x]);
}

TEST(TextWithoutFont, DrawsNothingAndSaysSoOnce) {
  headless::Install();
  soft::SetFontPath("/nonexistent/karuneo-font.otf");
  DirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 64;
  desc.dwHeight = 16;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  DirectDrawSurface* s = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
  for (int i = 0; i < 3; ++i) {
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    EXPECT_TRUE(TextOutA(dc, 0, 0, "ABC", 3));
    s->ReleaseDC(dc);
  }
  ASSERT_EQ(headless::DebugLines().size(), 1u);
  EXPECT_NE(headless::DebugLines()[0].find("karuneo-font.otf"), std::string::npos);
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  const auto* pixels = static_cast<const std::uint8_t*>(desc.lpSurface);
  EXPECT_TRUE(
      std::all_of(pixels, pixels + 16 * desc.lPitch, [](std::uint8_t v) { return v == 0; }));
  s->Unlock(nullptr);
  s->Release();
  dd->Release();
  soft::SetFontPath("");
}

}  // namespace
}  // namespace display_test
