// A display set up as the graphics layer sets it up, with helpers to paint and read pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/headless/headless.h"
#include "tests/support/display.h"

namespace display_test {

using test_support::ColourCube;

// Base for tests that draw. SetUp gives only the DirectDraw object; a test or derived fixture then
// calls OpenScreen, and after that Offscreen and the pixel helpers can be used. The fixture owns
// all the surfaces it hands out.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
  }

  // GoogleTest calls this even when SetUp failed part way, which is why CloseAll tests each
  // pointer for null.
  void TearDown() override { CloseAll(); }

  // Releases everything in the graphics layer's order.
  void CloseAll() {
    for (DirectDrawSurface* s : offscreen_) s->Release();
    offscreen_.clear();
    if (clipper_ != nullptr) clipper_->Release();
    if (palette_ != nullptr) palette_->Release();
    if (primary_ != nullptr) primary_->Release();
    if (dd_ != nullptr) dd_->Release();
    // Clearing the pointers lets CloseAll run again, as it does in TearDown after a Reopen. back_
    // belongs to the primary's chain and goes with it.
    clipper_ = nullptr;
    palette_ = nullptr;
    primary_ = back_ = nullptr;
    dd_ = nullptr;
  }

  // A fresh display at another depth.
  void Reopen(int bpp) {
    // Everything is released first, so pointers from earlier Offscreen calls are dead after this.
    CloseAll();
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    OpenScreen(bpp);
  }

  // Mode, primary with its back buffer, the clipper on the back buffer, the palette at 8 bits.
  void OpenScreen(int bpp = 8, int width = 640, int height = 480) {
    // The pixel helpers take their pixel size from bpp_, so it has to change together with the
    // mode.
    bpp_ = bpp;
    ASSERT_EQ(dd_->SetDisplayMode(width, height, bpp), DD_OK);
    DDSURFACEDESC desc{};
    // DirectDraw structures carry their own size, and it must be set before the call.
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    ASSERT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back_), DD_OK);
    ASSERT_EQ(dd_->CreateClipper(0, &clipper_, nullptr), DD_OK);
    ASSERT_EQ(clipper_->SetHWnd(0, nullptr), DD_OK);
    ASSERT_EQ(back_->SetClipper(clipper_), DD_OK);
    // Deeper modes need no palette; palette_ then stays null.
    if (bpp == 8) {
      std::vector<PALETTEENTRY> cube = ColourCube();
      ASSERT_EQ(
          dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, cube.data(), &palette_, nullptr),
          DD_OK);
      ASSERT_EQ(primary_->SetPalette(palette_), DD_OK);
    }
  }

  // The fixture keeps the reference, so callers must not release the surface. EXPECT is used
  // because ASSERT cannot return from a function with a result; on failure the caller gets null.
  DirectDrawSurface* Offscreen(int width, int height, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
    DirectDrawSurface* surface = nullptr;
    EXPECT_EQ(test_support::CreatePlainSurface(dd_, width, height, &surface, caps), DD_OK);
    if (surface != nullptr) offscreen_.push_back(surface);
    return surface;
  }

  // Calls `fn(pixel pointer, x, y)` for every pixel of the locked surface.
  void ForEachPixel(DirectDrawSurface* s, const std::function<void(std::uint8_t*, int, int)>& fn) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    auto* base = static_cast<std::uint8_t*>(desc.lpSurface);
    // Rows are lPitch bytes apart, which may be more than the width needs. At 16 bits with a pitch
    // of 1280, (3, 2) lies at 2560 + 6 = 2566.
    for (DWORD y = 0; y < desc.dwHeight; ++y)
      for (DWORD x = 0; x < desc.dwWidth; ++x)
        fn(base + y * desc.lPitch + x * (bpp_ / 8), static_cast<int>(x), static_cast<int>(y));
    s->Unlock(nullptr);
  }

  void Paint(DirectDrawSurface* s, const std::function<std::uint32_t(int, int)>& value) {
    ForEachPixel(s, [&](std::uint8_t* p, int x, int y) {
      const std::uint32_t v = value(x, y);
      // Copies the low bytes of the value, so anything above the depth is lost: 300 at 8 bits is
      // stored as 44.
      std::memcpy(p, &v, bpp_ / 8);
    });
  }

  // Locks the surface for a single pixel and does not check the position, so x and y must lie
  // inside. Pixels is the better choice for large areas.
  std::uint32_t At(DirectDrawSurface* s, int x, int y) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Starts at zero because the copy fills only the low bytes at depths under 32.
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * (bpp_ / 8),
                bpp_ / 8);
    s->Unlock(nullptr);
    return v;
  }

  // Every pixel of the surface, row by row.
  std::vector<std::uint32_t> Pixels(DirectDrawSurface* s) {
    // Pixel (x, y) ends up at index y * width + x, with no pitch padding.
    std::vector<std::uint32_t> out;
    ForEachPixel(s, [&](std::uint8_t* p, int, int) {
      std::uint32_t v = 0;
      std::memcpy(&v, p, bpp_ / 8);
      out.push_back(v);
    });
    return out;
  }

  DirectDraw* dd_ = nullptr;
  DirectDrawSurface* primary_ = nullptr;
  DirectDrawSurface* back_ = nullptr;
  DirectDrawClipper* clipper_ = nullptr;
  DirectDrawPalette* palette_ = nullptr;
  std::vector<DirectDrawSurface*> offscreen_;
  // Must match the depth of the surfaces being read or painted; OpenScreen sets it.
  int bpp_ = 8;
};

}  // namespace display_test
