// Display objects: modes, surface creation, flip and presentation, loss and restore, device
// context hand-out, ownership, and the injected failure of every operation.
#include <climits>

#include "platform/soft/display/display_control.h"
#include "platform/soft/faults.h"
#include "tests/display/display_fixture.h"

namespace display_test {
namespace {

using SurfaceTest = DisplayTest;

// Drives the display objects through their interface and checks result codes, pixels, the pictures
// shown and the number of live objects. Most tests begin with OpenScreen, which provides the
// primary, its back buffer, a palette and a clipper, and add offscreen surfaces as needed. The
// soft hooks bring about what a caller cannot: lost surfaces and failing calls. The headless layer
// tells what a flip presented.
TEST_F(SurfaceTest, DisplayModesOfTheFourDepths) {
  for (DWORD bpp : {8u, 16u, 24u, 32u}) EXPECT_EQ(dd_->SetDisplayMode(640, 480, bpp), DD_OK);
  // The depth must match exactly: 15 is refused and not taken as 16.
  for (DWORD bpp : {0u, 1u, 4u, 15u, 64u})
    EXPECT_EQ(dd_->SetDisplayMode(640, 480, bpp), DDERR_INVALIDMODE) << bpp;
  EXPECT_EQ(dd_->SetDisplayMode(0, 480, 8), DDERR_INVALIDMODE);
}

TEST_F(SurfaceTest, RefusesZeroAndAbsurdSizes) {
  OpenScreen();
  struct Case {
    DWORD flags;
    DWORD width;
    DWORD height;
  } cases[] = {{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0, 10},
               {DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 10, 0},
               {DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0xFFFFFFFF, 0xFFFFFFFF},
               {DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 0x80000000, 2},
               {DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, 16385, 1},
               {DDSD_CAPS | DDSD_HEIGHT, 10, 10}};  // no width given
  // Sizes must be checked before they are multiplied: 0x80000000 x 2 wraps to 0 in 32 bits, and
  // 0xFFFFFFFF squared wraps to 1. 16385 x 1 is refused for its width alone, since its area is
  // small. In the last case dwWidth is filled in, but the flags decide whether it counts.
  for (const Case& c : cases) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = c.flags;
    desc.dwWidth = c.width;
    desc.dwHeight = c.height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    // A non-null start value proves that a refused call clears the pointer.
    DirectDrawSurface* surface = reinterpret_cast<DirectDrawSurface*>(1);
    EXPECT_EQ(dd_->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS)
        << c.width << "x" << c.height;
    EXPECT_EQ(surface, nullptr);
  }
  // The smallest size is still accepted, so the refusals above come from the sizes and not from
  // offscreen surfaces as such.
  EXPECT_NE(Offscreen(1, 1, DDSCAPS_SYSTEMMEMORY), nullptr);
}

TEST_F(SurfaceTest, LockGivesThePixelsFromTheTopLeft) {
  OpenScreen(16);
  DirectDrawSurface* s = Offscreen(5, 3);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(desc.dwWidth, 5u);
  EXPECT_EQ(desc.dwHeight, 3u);
  // Five pixels of two bytes need 10; a row may be longer, so the next one is reached by lPitch
  // and never by the width.
  EXPECT_GE(desc.lPitch, 10);
  auto* row1 = static_cast<std::uint8_t*>(desc.lpSurface) + desc.lPitch;
  row1[2] = 0x34;  // pixel (1, 1), little-endian
  row1[3] = 0x12;
  EXPECT_EQ(s->Unlock(nullptr), DD_OK);
  // An Unlock without a matching Lock is reported, not ignored.
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(At(s, 1, 1), 0x1234u);
}

TEST_F(SurfaceTest, FlipSwapsAndShowsTheBackBufferThroughThePalette) {
  OpenScreen();
  Paint(back_, [](int x, int) { return x < 320 ? 224u : 3u; });  // red, then blue
  ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(headless::FrameCount(), 1);
  const std::vector<std::uint32_t>& shown = headless::LastPictureRgb();
  ASSERT_EQ(shown.size(), 640u * 480u);
  // The picture holds 0xRRGGBB values already looked up in the palette, row after row without
  // gaps, so the last pixel is at 479 * 640 + 639.
  EXPECT_EQ(shown[0], 0xFF0000u);
  EXPECT_EQ(shown[479 * 640 + 639], 0x0000FFu);
  // The pointers keep their roles while the pixels change places: what was painted through back_
  // is now read through primary_.
  EXPECT_EQ(At(primary_, 0, 0), 224u);
  EXPECT_EQ(At(back_, 0, 0), 0u);  // the old front

  // A new palette shows at the next flip; the buffers swap back.
  PALETTEENTRY grey[256];
  for (int i = 0; i < 256; ++i)
    grey[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  ASSERT_EQ(palette_->SetEntries(0, 0, 256, grey), DD_OK);
  ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // This flip shows the buffer that was never painted; its index 0 is black in the grey palette
  // too.
  EXPECT_EQ(headless::LastPictureRgb()[0], 0u);
  EXPECT_EQ(At(back_, 0, 0), 224u);
  ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // The red half is back in front: index 224 is 0xE0, and the grey palette turns it into 0xE0E0E0.
  EXPECT_EQ(headless::LastPictureRgb()[0], 0xE0E0E0u);

  DirectDrawSurface* plain = Offscreen(4, 4);
  // An offscreen surface has no back buffer to change places with.
  EXPECT_EQ(plain->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
}

TEST_F(SurfaceTest, DeeperModesAreShownToo) {
  OpenScreen(32);
  // At 32 bits the pixel value is the colour itself, with no palette between.
  Paint(back_, [](int, int) { return 0xFF0000u; });
  ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(headless::LastPictureRgb()[100], 0xFF0000u);
}

TEST_F(SurfaceTest, LostSurfacesRefuseWorkUntilRestoredEmpty) {
  OpenScreen();
  DirectDrawSurface* sprite = Offscreen(8, 8);
  Paint(sprite, [](int, int) { return 5u; });
  Paint(back_, [](int, int) { return 6u; });
  DDCOLORKEY key{9, 9};
  // The key is set before the loss so that the end of the test can show it survives Restore.
  ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  soft::MarkAllSurfacesLost();

  RECT dst{0, 0, 8, 8};
  // Not null, so the check after the failed GetDC shows that the call cleared it.
  HDC dc = reinterpret_cast<HDC>(1);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  EXPECT_EQ(primary_->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(sprite->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back_->Blt(&dst, sprite, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(sprite->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(back_->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(sprite->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  // A refused flip must not present a picture either.
  EXPECT_EQ(headless::FrameCount(), 0);

  // The primary brings its back buffer along; each other surface comes back on its own.
  ASSERT_EQ(primary_->Restore(), DD_OK);
  EXPECT_EQ(primary_->IsLost(), DD_OK);
  EXPECT_EQ(back_->IsLost(), DD_OK);
  // A restored destination is not enough: the blit also fails while its source is lost.
  EXPECT_EQ(back_->Blt(&dst, sprite, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  ASSERT_EQ(sprite->Restore(), DD_OK);
  // The 5s and 6s painted before the loss are gone; Restore gives back a surface of zeros, so
  // callers have to draw their content again.
  for (std::uint32_t v : Pixels(sprite)) ASSERT_EQ(v, 0u);
  for (std::uint32_t v : Pixels(back_)) ASSERT_EQ(v, 0u);
  ASSERT_EQ(sprite->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(desc.dwWidth, 8u);
  sprite->Unlock(nullptr);
  // The key stayed: a surface of key pixels draws nothing.
  Paint(sprite, [](int, int) { return 9u; });
  Paint(back_, [](int, int) { return 6u; });
  ASSERT_EQ(back_->Blt(&dst, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
  // With the key lost, the blit would have copied 9 here.
  EXPECT_EQ(At(back_, 3, 3), 6u);

  // Losing one surface leaves the others usable, unlike the call that marks them all.
  soft::MarkSurfaceLost(sprite);
  EXPECT_EQ(sprite->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(primary_->IsLost(), DD_OK);
}

TEST_F(SurfaceTest, OneDeviceContextAtATime) {
  OpenScreen();
  HDC dc = nullptr, second = nullptr;
  ASSERT_EQ(back_->GetDC(&dc), DD_OK);
  EXPECT_EQ(back_->GetDC(&second), DDERR_DCALREADYCREATED);
  EXPECT_EQ(back_->ReleaseDC(dc), DD_OK);
  // The first release ended the hand-out, so the same handle is refused; the surface can then give
  // out a context again.
  EXPECT_EQ(back_->ReleaseDC(dc), DDERR_NODC);
  ASSERT_EQ(back_->GetDC(&second), DD_OK);
  EXPECT_EQ(back_->ReleaseDC(second), DD_OK);
}

TEST_F(SurfaceTest, ThePrimaryOwnsItsBackBufferAndHoldsWhatIsSetOnIt) {
  OpenScreen();
  DirectDrawSurface* extra = Offscreen(4, 4);
  soft::LiveDisplayObjects live = soft::CountLiveDisplayObjects();
  EXPECT_EQ(live.direct_draws, 1);
  // The primary, its back buffer and `extra`.
  EXPECT_EQ(live.surfaces, 3);
  EXPECT_EQ(live.clippers, 1);
  EXPECT_EQ(live.palettes, 1);

  // Released in the graphics layer's order: clipper, palette, primary, display object.
  back_->Release();  // never frees a back buffer on its own
  EXPECT_EQ(soft::CountLiveDisplayObjects().surfaces, 3);
  clipper_->Release();
  clipper_ = nullptr;
  palette_->Release();
  palette_ = nullptr;
  // The test has given up its own reference; the one SetPalette took keeps the palette alive until
  // the primary goes.
  EXPECT_EQ(soft::CountLiveDisplayObjects().palettes, 1);  // the primary still shows it
  primary_->Release();
  // Both pointers are cleared together, because releasing the primary also frees the back buffer.
  primary_ = back_ = nullptr;
  live = soft::CountLiveDisplayObjects();
  // Only `extra` is left, and it must still work without a primary, as the blit below shows.
  EXPECT_EQ(live.surfaces, 1);
  EXPECT_EQ(live.clippers, 0);
  EXPECT_EQ(live.palettes, 0);
  RECT dst{0, 0, 4, 4};
  EXPECT_EQ(extra->Blt(&dst, extra, nullptr, DDBLT_WAIT, nullptr), DD_OK);
}

TEST_F(SurfaceTest, OnePrimaryAndOneBackBuffer) {
  OpenScreen();
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  // A primary is asked for by its caps alone; no width or height is given.
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  DirectDrawSurface* second = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  DirectDrawSurface* none = nullptr;
  // The chain ends at the back buffer: nothing further is attached to it.
  EXPECT_EQ(back_->GetAttachedSurface(&caps, &none), DDERR_NOTFOUND);
}

TEST_F(SurfaceTest, EveryOperationFailsWithAnInjectedCode) {
  OpenScreen();
  DirectDrawSurface* s = Offscreen(4, 4);
  // Every case injects this one code, so a call passes only by returning exactly it and not some
  // failure of its own.
  constexpr HRESULT kCode = MakeDDResult(999);
  DDSURFACEDESC plain{};
  plain.dwSize = sizeof(plain);
  plain.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  plain.dwWidth = plain.dwHeight = 4;
  plain.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  std::vector<PALETTEENTRY> cube = ColourCube();
  DirectDraw* dd = nullptr;
  DirectDrawSurface* out = nullptr;
  DirectDrawClipper* clipper = nullptr;
  DirectDrawPalette* palette = nullptr;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  DDCOLORKEY key{0, 0};
  HDC dc = nullptr;
  DDSURFACEDESC locked{};
  // `name` is the key the fault is injected under and must match the operation's own name. The
  // lambdas capture by reference, so the pointers they fill can be checked after the loop.
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
  } cases[] = {
      {"DirectDrawCreate", [&] { return DirectDrawCreate(nullptr, &dd, nullptr); }},
      {"SetCooperativeLevel", [&] { return dd_->SetCooperativeLevel(nullptr, 0x53); }},
      {"SetDisplayMode", [&] { return dd_->SetDisplayMode(640, 480, 8); }},
      {"CreateSurface", [&] { return dd_->CreateSurface(&plain, &out, nullptr); }},
      {"GetAttachedSurface", [&] { return primary_->GetAttachedSurface(&caps, &out); }},
      {"CreateClipper", [&] { return dd_->CreateClipper(0, &clipper, nullptr); }},
      {"SetHWnd", [&] { return clipper_->SetHWnd(0, nullptr); }},
      {"SetClipper", [&] { return back_->SetClipper(clipper_); }},
      {"CreatePalette",
       [&] {
         return dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, cube.data(), &palette, nullptr);
       }},
      {"SetPalette", [&] { return primary_->SetPalette(palette_); }},
      {"SetEntries", [&] { return palette_->SetEntries(0, 0, 256, cube.data()); }},
      {"Blt", [&] { return back_->Blt(nullptr, s, nullptr, DDBLT_WAIT, nullptr); }},
      {"Flip", [&] { return primary_->Flip(nullptr, DDFLIP_WAIT); }},
      {"GetDC", [&] { return s->GetDC(&dc); }},
      {"Lock", [&] { return s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr); }},
      {"IsLost", [&] { return s->IsLost(); }},
      {"Restore", [&] { return s->Restore(); }},
      {"SetColorKey", [&] { return s->SetColorKey(DDCKEY_SRCBLT, &key); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Injected right before its call, so each operation meets the fault meant for it.
    soft::InjectFault(c.name, kCode);
    EXPECT_EQ(c.call(), kCode);
  }
  // A creation that fails must hand out no object.
  EXPECT_EQ(dd, nullptr);
  EXPECT_EQ(clipper, nullptr);
  EXPECT_EQ(palette, nullptr);
  EXPECT_EQ(headless::FrameCount(), 0);
  soft::LiveDisplayObjects live = soft::CountLiveDisplayObjects();
  EXPECT_EQ(live.direct_draws, 1);
  // Still the primary, the back buffer and `s`: the failed CreateSurface left nothing behind.
  EXPECT_EQ(live.surfaces, 3);
}

}  // namespace
}  // namespace display_test
