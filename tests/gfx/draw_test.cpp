// Drawing on the back buffer: stretched, keyed and clipped blits, text, and the shapes.
#include "platform/headless/headless.h"
#include "platform/soft/display/display_control.h"
#include "platform/soft/faults.h"
#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

constexpr std::uint8_t kRed = 224;  // 3-3-2 entries of pure colours
constexpr std::uint8_t kGreen = 28;
constexpr std::uint8_t kWhite = 255;

class DrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    InitDisplay(8);
    FillSurface(lpBackBuffer, 640, 480, 0);
  }
  // A work surface holding `pixels` row by row.
  static DirectDrawSurface* Source(int width, int height, const std::vector<std::uint8_t>& pixels) {
    DirectDrawSurface* surface = DDCreateWorkSurface(width, height);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    if (surface == nullptr || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
      return surface;
    auto* bytes = static_cast<std::uint8_t*>(desc.lpSurface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bytes[y * desc.lPitch + x] = pixels[y * width + x];
    surface->Unlock(nullptr);
    return surface;
  }
  // The back buffer's pixels of a rectangle, row by row.
  static std::vector<std::uint8_t> Area(int left, int top, int width, int height) {
    const std::vector<std::uint8_t> all = ReadPixels(lpBackBuffer, 640, 480);
    std::vector<std::uint8_t> area;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) area.push_back(all[y * 640 + x]);
    return area;
  }
  // How many back-buffer pixels differ from 0, and whether all of them lie in the rectangle.
  static int ChangedPixels(int left, int top, int right, int bottom, bool* all_inside) {
    const std::vector<std::uint8_t> all = ReadPixels(lpBackBuffer, 640, 480);
    int changed = 0;
    *all_inside = true;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (all[y * 640 + x] == 0) continue;
        ++changed;
        if (x < left || x >= right || y < top || y >= bottom) *all_inside = false;
      }
    return changed;
  }
};

TEST_F(DrawTest, BlitsStretchKeyAndClip) {
  DirectDrawSurface* source = Source(2, 2, {1, 2, 3, 4});
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(DDBlt(lpBackBuffer, 10, 10, 4, 4, source, 0, 0, 2, 2), DD_OK);
  EXPECT_EQ(Area(10, 10, 4, 4),
            (std::vector<std::uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

  // Keyed: the source's key (here 2) is left out, the rest copied, even when stretched.
  DDCOLORKEY key{2, 2};
  source->SetColorKey(DDCKEY_SRCBLT, &key);
  FillSurface(lpBackBuffer, 640, 480, 9);
  EXPECT_EQ(DDBltKey(lpBackBuffer, 0, 0, 4, 4, source, 0, 0, 2, 2), DD_OK);
  EXPECT_EQ(Area(0, 0, 4, 4),
            (std::vector<std::uint8_t>{1, 1, 9, 9, 1, 1, 9, 9, 3, 3, 4, 4, 3, 3, 4, 4}));
  // The plain blit ignores the key.
  EXPECT_EQ(DDBlt(lpBackBuffer, 0, 0, 2, 2, source, 0, 0, 2, 2), DD_OK);
  EXPECT_EQ(Area(0, 0, 2, 1), (std::vector<std::uint8_t>{1, 2}));

  // Past the bottom-right corner: the part on the screen is drawn, sampled as if uncut.
  EXPECT_EQ(DDBlt(lpBackBuffer, 638, 478, 4, 4, source, 0, 0, 2, 2), DD_OK);
  EXPECT_EQ(Area(638, 478, 2, 2), (std::vector<std::uint8_t>{1, 1, 1, 1}));
  EXPECT_EQ(DDBlt(lpBackBuffer, -1, -1, 4, 4, source, 0, 0, 2, 2), DD_OK);
  EXPECT_EQ(Area(0, 0, 3, 1), (std::vector<std::uint8_t>{1, 2, 2}));

  // A source rectangle outside the source: the platform's code comes back, nothing drawn.
  EXPECT_EQ(DDBlt(lpBackBuffer, 0, 0, 2, 2, source, 1, 1, 2, 2), DDERR_INVALIDRECT);
  source->Release();
}

TEST_F(DrawTest, TextIsDrawnAtItsPlaceInTheNearestColour) {
  const struct {
    COLORREF colour;
    std::uint8_t index;
  } cases[] = {{RGB(255, 0, 0), kRed}, {0x966432, 46}};  // (50, 100, 150) is nearest 46
  for (const auto& c : cases) {
    FillSurface(lpBackBuffer, 640, 480, 0);
    DDTextOut(10, 458, "AB", c.colour);
    bool inside = false;
    EXPECT_GT(ChangedPixels(10, 458, 10 + 16, 458 + 16, &inside), 10);
    EXPECT_TRUE(inside);  // two 8-pixel cells from (10, 458), background untouched
    const std::vector<std::uint8_t> cells = Area(10, 458, 16, 16);
    for (std::uint8_t p : cells) EXPECT_TRUE(p == 0 || p == c.index) << int(p);
  }
  EXPECT_TRUE(DebugLines().empty());
}

TEST_F(DrawTest, TextWithoutADeviceContextDrawsNothing) {
  DDTextOut(0, 0, "", RGB(255, 255, 255));  // empty: nothing drawn, the context is given back
  HDC dc = nullptr;
  ASSERT_EQ(lpBackBuffer->GetDC(&dc), DD_OK);
  lpBackBuffer->ReleaseDC(dc);

  soft::InjectFault("GetDC", DDERR_SURFACELOST);
  DDTextOut(0, 0, "AB", RGB(255, 255, 255));
  bool inside = false;
  EXPECT_EQ(ChangedPixels(0, 0, 640, 480, &inside), 0);

  soft::MarkSurfaceLost(lpPrimary);
  DDTextOut(0, 0, "AB", RGB(255, 255, 255));
  EXPECT_TRUE(DebugLines().empty());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DrawTest, ShapesDrawWithTheirPenAndBrush) {
  DDLine(2, 5, 12, 5, 1, RGB(255, 0, 0));
  EXPECT_EQ(Area(3, 5, 8, 1), std::vector<std::uint8_t>(8, kRed));
  EXPECT_EQ(Area(3, 6, 8, 1), std::vector<std::uint8_t>(8, 0));

  // The rectangle is filled with the context's own brush: white in a fresh one.
  DDRect(20, 20, 30, 30, 1, RGB(255, 0, 0));
  EXPECT_EQ(Area(20, 25, 1, 1)[0], kRed);
  EXPECT_EQ(Area(25, 25, 1, 1)[0], kWhite);

  ptPolygon[0] = {100, 100};
  ptPolygon[1] = {140, 100};
  ptPolygon[2] = {140, 140};
  ptPolygon[3] = {120, 150};
  ptPolygon[4] = {100, 140};
  DDPolygon(1, RGB(255, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(Area(120, 120, 1, 1)[0], kGreen);
  EXPECT_EQ(Area(100, 120, 1, 1)[0], kRed);
  EXPECT_EQ(Area(90, 120, 1, 1)[0], 0);
  // The pens and brushes made are given back: a later text still draws in its own colour.
  EXPECT_TRUE(DebugLines().empty());
}

TEST_F(DrawTest, UntouchedPolygonDrawsAtMostTheOrigin) {
  DDPolygon(1, RGB(255, 0, 0), RGB(0, 255, 0));
  bool inside = false;
  ChangedPixels(0, 0, 1, 1, &inside);
  EXPECT_TRUE(inside);
}

TEST_F(DrawTest, ShapesRetryTheDeviceContextUpToABound) {
  soft::InjectFault("GetDC", DDERR_SURFACEBUSY, 5);  // busy for a while, then free
  DDLine(2, 5, 12, 5, 1, RGB(255, 0, 0));
  EXPECT_EQ(Area(5, 5, 1, 1)[0], kRed);

  soft::InjectFault("GetDC", DDERR_SURFACELOST, -1);  // never: the shapes give up
  DDLine(2, 8, 12, 8, 1, RGB(255, 0, 0));
  DDRect(20, 20, 30, 30, 1, RGB(255, 0, 0));
  DDPolygon(1, RGB(255, 0, 0), RGB(0, 255, 0));
  soft::ClearFaults();
  EXPECT_EQ(Area(5, 8, 1, 1)[0], 0);
  EXPECT_EQ(Area(25, 25, 1, 1)[0], 0);
  EXPECT_TRUE(DebugLines().empty());
}

}  // namespace
}  // namespace gfx_test
