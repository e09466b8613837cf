// Display bring-up shared by tests and benchmarks: the 3-3-2 colour cube the graphics layer loads,
// plain surfaces of a size, and a window for the layers to draw for.
#pragma once

#include <vector>

#include "platform/display.h"
#include "platform/window.h"

namespace test_support {

// The 3-3-2 colour cube, as the graphics layer loads it.
std::vector<PALETTEENTRY> ColourCube();

// An off-screen surface of `width` x `height` (or of other `caps`) into *surface; the result is
// CreateSurface's.
HRESULT CreatePlainSurface(DirectDraw* dd, int width, int height, DirectDrawSurface** surface,
                           DWORD caps = DDSCAPS_OFFSCREENPLAIN);

// Registers the window class `name` (the default procedure) and opens a 640 x 480 window of that
// class and title at the top left; nullptr if either fails.
HWND OpenTestWindow(const char* name, DWORD style);

}  // namespace test_support
