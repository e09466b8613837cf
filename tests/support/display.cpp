// Display bring-up shared by tests and benchmarks.
#include "tests/support/display.h"

namespace test_support {

namespace {

// Gives tests a palette, DirectDraw surfaces and a window without the game's own start-up. The
// window's messages all go to the default procedure, so it has no behaviour of its own, and
// failures come back as the result or nullptr for the caller to check.
LRESULT TestWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

std::vector<PALETTEENTRY> ColourCube() {
  std::vector<PALETTEENTRY> entries(256);
  // Index bits are RRRGGGBB. Multiplying by 511 / 14 spreads 0..7 over 0..255, rounded to nearest:
  // index 100 is red 3, green 1, blue 0, giving 109, 36, 0.
  for (int i = 0; i < 256; ++i)
    entries[i] = PALETTEENTRY{static_cast<BYTE>((((i >> 5) & 7) * 511) / 14),
                              static_cast<BYTE>((((i >> 2) & 7) * 511) / 14),
                              static_cast<BYTE>(((i & 3) * 255) / 3), 0};
  return entries;
}

HRESULT CreatePlainSurface(DirectDraw* dd, int width, int height, DirectDrawSurface** surface,
                           DWORD caps) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = caps;
  return dd->CreateSurface(&desc, surface, nullptr);
}

HWND OpenTestWindow(const char* name, DWORD style) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = TestWindowProc;
  window_class.lpszClassName = name;
  if (RegisterClassA(&window_class) == 0) return nullptr;
  return CreateWindowExA(0, name, name, style, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace test_support
