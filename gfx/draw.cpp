// Drawing on the back buffer: rectangle blits, plain and colour-keyed, and GDI text and shapes.
#include <cstring>

#include "gfx/gfx.h"

POINT ptPolygon[5] = {};

namespace {

// The shapes ask again while the device context cannot be had (the blitter may be busy), but
// give up after this many tries so a lost surface cannot hang the frame.
constexpr int kDcTries = 100;

HRESULT BltRects(DirectDrawSurface* dest, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h, DirectDrawSurface* src, std::int32_t sx, std::int32_t sy,
                 std::int32_t sw, std::int32_t sh, DWORD flags) {
  if (dest == nullptr) return DDERR_INVALIDPARAMS;
  RECT dest_rect;
  RECT src_rect;
  SetRect(&dest_rect, x, y, x + w, y + h);
  SetRect(&src_rect, sx, sy, sx + sw, sy + sh);
  return dest->Blt(&dest_rect, src, &src_rect, flags, nullptr);
}

HDC BackBufferDcWithRetries() {
  if (lpBackBuffer == nullptr) return nullptr;
  HDC dc = nullptr;
  for (int i = 0; i < kDcTries; ++i) {
    if (lpBackBuffer->GetDC(&dc) == DD_OK) return dc;
  }
  return nullptr;
}

// Draws with a solid pen of `width` and `colour` selected, then puts the old pen back.
template <typename Draw>
void WithPen(std::int32_t width, COLORREF colour, Draw draw) {
  HDC dc = BackBufferDcWithRetries();
  if (dc == nullptr) return;
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ kept_pen = SelectObject(dc, pen);
  draw(dc);
  SelectObject(dc, kept_pen);
  DeleteObject(pen);
  lpBackBuffer->ReleaseDC(dc);
}

}  // namespace

HRESULT DDBlt(DirectDrawSurface* dest, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h, DirectDrawSurface* src, std::int32_t sx, std::int32_t sy,
              std::int32_t sw, std::int32_t sh) {
  return BltRects(dest, x, y, w, h, src, sx, sy, sw, sh, DDBLT_WAIT);
}

HRESULT DDBltKey(DirectDrawSurface* dest, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h, DirectDrawSurface* src, std::int32_t sx, std::int32_t sy,
                 std::int32_t sw, std::int32_t sh) {
  return BltRects(dest, x, y, w, h, src, sx, sy, sw, sh, DDBLT_WAIT | DDBLT_KEYSRC);
}

void DDTextOut(std::int32_t x, std::int32_t y, const char* text, COLORREF colour) {
  if (lpBackBuffer == nullptr) return;
  HDC dc = nullptr;
  if (lpBackBuffer->GetDC(&dc) != DD_OK) return;  // lost: nothing drawn, nothing said
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, text, text != nullptr ? static_cast<int>(std::strlen(text)) : 0);
  lpBackBuffer->ReleaseDC(dc);
}

void DDLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t width,
            COLORREF colour) {
  WithPen(width, colour, [&](HDC dc) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  });
}

void DDRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
            std::int32_t width, COLORREF colour) {
  // Filled with the device context's own brush; none is selected here.
  WithPen(width, colour, [&](HDC dc) { Rectangle(dc, left, top, right, bottom); });
}

void DDPolygon(std::int32_t width, COLORREF pen_colour, COLORREF fill_colour) {
  HDC dc = BackBufferDcWithRetries();
  if (dc == nullptr) return;
  HPEN pen = CreatePen(PS_SOLID, width, pen_colour);
  HGDIOBJ kept_pen = SelectObject(dc, pen);
  HBRUSH brush = CreateSolidBrush(fill_colour);
  HGDIOBJ kept_brush = SelectObject(dc, brush);
  Polygon(dc, ptPolygon, 5);
  SelectObject(dc, kept_pen);
  DeleteObject(pen);
  SelectObject(dc, kept_brush);
  DeleteObject(brush);
  lpBackBuffer->ReleaseDC(dc);
}
