// The graphics layer: full-screen display and palette, the surface registry of colour-keyed
// bitmap surfaces, drawing on the back buffer, and the naming of DirectDraw failures.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/gdi.h"

// Display state, set up by DDInit and given back by DDRelease.
extern DirectDraw* lpDD;
extern DirectDrawSurface* lpPrimary;
extern DirectDrawSurface* lpBackBuffer;
extern DirectDrawClipper* lpClipper;
extern DirectDrawPalette* lpPalette;
extern HWND hWndDD;
extern std::int32_t iBitDepth;
extern std::int32_t bPalettized;
extern PALETTEENTRY pePalette[256];
extern char* szPaletteFile;

// The surface registry.
constexpr int kSurfaceSlots = 1000;
extern DirectDrawSurface* tblSurface[kSurfaceSlots];
extern DirectDrawSurface** tblSurfaceOwner[kSurfaceSlots];
extern char* tblSurfaceFile[kSurfaceSlots];

// The five points DDPolygon draws through.
extern POINT ptPolygon[5];

// The registry's owner: the window its message boxes belong to and the flag it raises when a
// registration fails. The application binds both before the first registration.
void DDSetRegistryOwner(HWND* main_window, std::int32_t* fatal_error);

int DDInit(std::int32_t width, std::int32_t height, std::int32_t bpp);
void DDSetPalette(const char* name);
void DDLoadPalette(const char* name);
void DDRelease();

void DDRegisterSurface(DirectDrawSurface** lplpSurface, const char* file);
DirectDrawSurface* DDCreateSurface(const char* file);
int DDReLoadSurface(DirectDrawSurface* surface, const char* file);
DirectDrawSurface* DDCreateWorkSurface(std::int32_t width, std::int32_t height);
void DDReleaseSurface(DirectDrawSurface** lplpSurface);
void DDReleaseAllSurfaces();
void DDRestoreAll();

HRESULT DDBlt(DirectDrawSurface* dest, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h, DirectDrawSurface* src, std::int32_t sx, std::int32_t sy,
              std::int32_t sw, std::int32_t sh);
HRESULT DDBltKey(DirectDrawSurface* dest, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h, DirectDrawSurface* src, std::int32_t sx, std::int32_t sy,
                 std::int32_t sw, std::int32_t sh);
void DDTextOut(std::int32_t x, std::int32_t y, const char* text, COLORREF colour);
void DDLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t width,
            COLORREF colour);
void DDRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
            std::int32_t width, COLORREF colour);
void DDPolygon(std::int32_t width, COLORREF pen_colour, COLORREF fill_colour);

void DDError(const char* label, HRESULT code);
// The name DDError writes for a code ("??? Unknown Error" when the table has none).
const char* DDErrorName(HRESULT code);
