// Device contexts and GDI objects behind platform/gdi.h. Internal to this library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/soft/display/objects.h"

struct GdiObject {
  enum class Kind { kPen, kBrush, kBitmap };
  explicit GdiObject(Kind k, COLORREF c = 0, int w = 1) : kind(k), colour(c), width(w) {}
  Kind kind;
  COLORREF colour = 0;
  int width = 1;  // pens
  int bitmap_width = 0;
  int bitmap_height = 0;
  std::vector<std::uint32_t> pixels;  // bitmaps: 0x00RRGGBB, top row first
  int selections = 0;                 // device contexts holding it; selected objects stay
  bool stock = false;                 // the defaults of a fresh context; never deleted
};

struct DeviceContext {
  soft::detail::SoftSurface* surface = nullptr;  // a surface's context, or
  GdiObject* bitmap = nullptr;                   // a memory context's selected bitmap
  GdiObject* pen = nullptr;
  GdiObject* brush = nullptr;
  COLORREF text_colour = 0x000000;
  COLORREF background = 0xFFFFFF;
  int background_mode = OPAQUE;
  POINT position{0, 0};
};

namespace soft::detail {

// A surface's device context, with the defaults of a fresh one.
DeviceContext* CreateSurfaceDc(SoftSurface* surface);
// Gives back a device context and deselects its objects.
void DestroyDc(DeviceContext* dc);
// A live device context or GDI object of ours, or null.
DeviceContext* FindDc(HDC dc);
GdiObject* FindObject(HGDIOBJ object);
// A bitmap object holding `pixels` (width x height, 0x00RRGGBB).
GdiObject* CreateBitmapObject(int width, int height, std::vector<std::uint32_t> pixels);

}  // namespace soft::detail
