// Display set-up and teardown: exclusive full-screen mode, the flipping chain, the clipper and,
// on palettized displays, the 256-entry palette.
#include "gfx/gfx.h"
#include "gfx/palette_bytes.h"
#include "platform/window.h"

DirectDraw* lpDD = nullptr;
DirectDrawSurface* lpPrimary = nullptr;
DirectDrawSurface* lpBackBuffer = nullptr;
DirectDrawClipper* lpClipper = nullptr;
DirectDrawPalette* lpPalette = nullptr;
HWND hWndDD = nullptr;
std::int32_t iBitDepth = 0;
std::int32_t bPalettized = 0;
PALETTEENTRY pePalette[256] = {};
char* szPaletteFile = nullptr;

namespace {

template <typename T>
void ReleaseAndClear(T*& object) {
  if (object == nullptr) return;
  object->Release();
  object = nullptr;
}

void ReleasePrimary() {
  ReleaseAndClear(lpPrimary);
  lpBackBuffer = nullptr;  // went with the primary's chain
}

// Reports a failed step, then gives back what the set-up made so far, in this order.
int Fail(const char* label, HRESULT code) {
  DDError(label, code);
  ReleaseAndClear(lpClipper);
  ReleaseAndClear(lpPalette);
  ReleasePrimary();
  ReleaseAndClear(lpDD);
  return 0;
}

}  // namespace

int DDInit(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  hWndDD = GetActiveWindow();

  HRESULT hr = DirectDrawCreate(nullptr, &lpDD, nullptr);
  if (hr != DD_OK) {
    lpDD = nullptr;
    return Fail("DirectDrawCreate", hr);
  }
  hr = lpDD->SetCooperativeLevel(
      hWndDD, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX);
  if (hr != DD_OK) return Fail("SetCooperativeLevel", hr);

  // Set before the mode change and kept if a later step fails.
  iBitDepth = bpp;
  if (bpp <= 8) bPalettized = 1;

  hr = lpDD->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                            static_cast<DWORD>(bpp));
  if (hr != DD_OK) return Fail("SetDisplayMode", hr);

  DDSURFACEDESC ddsd{};
  ddsd.dwSize = sizeof(ddsd);
  ddsd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  ddsd.dwBackBufferCount = 1;
  ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  hr = lpDD->CreateSurface(&ddsd, &lpPrimary, nullptr);
  if (hr != DD_OK) {
    lpPrimary = nullptr;
    return Fail("CreateSurface", hr);
  }

  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  hr = lpPrimary->GetAttachedSurface(&caps, &lpBackBuffer);
  if (hr != DD_OK) {
    lpBackBuffer = nullptr;
    return Fail("GetAttachedSurface", hr);
  }

  hr = lpDD->CreateClipper(0, &lpClipper, nullptr);
  if (hr != DD_OK) {
    lpClipper = nullptr;
    return Fail("CreateClipper", hr);
  }
  hr = lpClipper->SetHWnd(0, hWndDD);
  if (hr != DD_OK) return Fail("SetHWnd", hr);
  // The window covers the screen, so blits past an edge are cut rather than refused.
  hr = lpBackBuffer->SetClipper(lpClipper);
  if (hr != DD_OK) return Fail("SetClipper", hr);

  if (bPalettized == 0) return 1;

  gfx::FillPalette332(pePalette);
  hr = lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, pePalette, &lpPalette, nullptr);
  if (hr != DD_OK) {
    lpPalette = nullptr;
    return Fail("CreatePalette", hr);
  }
  hr = lpPrimary->SetPalette(lpPalette);
  if (hr != DD_OK) return Fail("SetPalette", hr);
  return 1;
}

void DDRelease() {
  ReleaseAndClear(lpClipper);
  ReleaseAndClear(lpPalette);
  ReleasePrimary();
  ReleaseAndClear(lpDD);
}
