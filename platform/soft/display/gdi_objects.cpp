// GDI objects and device contexts: pens, brushes, bitmaps, selection, the context's state.
#include <unordered_set>

#include "platform/soft/display/dc.h"

namespace soft::detail {

namespace {

// Keeps the registry of live GDI objects and device contexts, and the rules for selecting one into
// the other. Handles are plain pointers, so a function looks a handle up in the registry before
// using what it points to, and fails on null or unlisted ones. A new context starts with stock
// objects, which gives SelectObject a previous object to return. Selection counts tie the parts
// together: SelectObject moves them, DestroyDc gives them back, and DeleteObject refuses an object
// whose count is above zero.
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

struct Registry {
  std::unordered_set<GdiObject*> objects;
  std::unordered_set<DeviceContext*> dcs;
  // What a fresh context holds, as GDI's: a black one-pixel pen, a white brush, a 1 x 1 bitmap.
  GdiObject black_pen{GdiObject::Kind::kPen, 0x000000, 1};
  GdiObject white_brush{GdiObject::Kind::kBrush, 0xFFFFFF};
  GdiObject empty_bitmap{GdiObject::Kind::kBitmap};
  Registry() {
    empty_bitmap.bitmap_width = 1;
    empty_bitmap.bitmap_height = 1;
    empty_bitmap.pixels = {0};
    for (GdiObject* stock : {&black_pen, &white_brush, &empty_bitmap}) {
      // Stock objects are listed so that a program can select them back, and flagged so that
      // DeleteObject leaves them alone: they are members of the registry, not heap allocations.
      stock->stock = true;
      objects.insert(stock);
    }
  }
};

Registry& Gdi() {
  static Registry registry;
  return registry;
}

GdiObject* Hold(GdiObject* object) {
  ++object->selections;
  return object;
}

DeviceContext* NewDc(SoftSurface* surface) {
  Registry& gdi = Gdi();
  auto* dc = new DeviceContext();
  dc->surface = surface;
  dc->pen = Hold(&gdi.black_pen);
  dc->brush = Hold(&gdi.white_brush);
  // A surface's context gets no bitmap, which is why DestroyDc tests each held object for null.
  if (surface == nullptr) dc->bitmap = Hold(&gdi.empty_bitmap);
  gdi.dcs.insert(dc);
  return dc;
}

}  // namespace

DeviceContext* CreateSurfaceDc(SoftSurface* surface) { return NewDc(surface); }

void DestroyDc(DeviceContext* dc) {
  // Without giving the counts back, a bitmap selected here could never be deleted or selected into
  // another context.
  for (GdiObject* held : {dc->pen, dc->brush, dc->bitmap})
    if (held != nullptr) --held->selections;
  Gdi().dcs.erase(dc);
  delete dc;
}

DeviceContext* FindDc(HDC dc) {
  if (dc == nullptr) return nullptr;
  const auto& dcs = Gdi().dcs;
  // The set is searched by pointer value alone, so an unknown handle is never dereferenced.
  return dcs.contains(dc) ? dc : nullptr;
}

GdiObject* FindObject(HGDIOBJ object) {
  if (object == nullptr) return nullptr;
  const auto& objects = Gdi().objects;
  return objects.contains(object) ? object : nullptr;
}

GdiObject* CreateBitmapObject(int width, int height, std::vector<std::uint32_t> pixels) {
  auto* bitmap = new GdiObject{GdiObject::Kind::kBitmap};
  bitmap->bitmap_width = width;
  bitmap->bitmap_height = height;
  bitmap->pixels = std::move(pixels);
  Gdi().objects.insert(bitmap);
  return bitmap;
}

}  // namespace soft::detail

using soft::detail::FindDc;
using soft::detail::FindObject;

int SetBkMode(HDC dc, int mode) {
  DeviceContext* ours = FindDc(dc);
  if (ours == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = ours->background_mode;
  ours->background_mode = mode;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  DeviceContext* ours = FindDc(dc);
  if (ours == nullptr) return soft::detail::kInvalidColour;
  const COLORREF previous = ours->text_colour;
  // Dropping the top byte means a stored colour can never equal the failure value 0xFFFFFFFF.
  ours->text_colour = colour & 0xFFFFFF;
  return previous;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID) return nullptr;  // only solid pens are drawn here
  // A width of zero or less becomes 1, so a pen always covers at least one pixel.
  auto* pen = new GdiObject{GdiObject::Kind::kPen, colour & 0xFFFFFF, width < 1 ? 1 : width};
  soft::detail::Gdi().objects.insert(pen);
  return pen;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto* brush = new GdiObject{GdiObject::Kind::kBrush, colour & 0xFFFFFF};
  soft::detail::Gdi().objects.insert(brush);
  return brush;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* ours = FindDc(dc);
  GdiObject* selected = FindObject(object);
  if (ours == nullptr || selected == nullptr) return nullptr;
  GdiObject** slot = nullptr;
  switch (selected->kind) {
    case GdiObject::Kind::kPen:
      slot = &ours->pen;
      break;
    case GdiObject::Kind::kBrush:
      slot = &ours->brush;
      break;
    case GdiObject::Kind::kBitmap:
      // A bitmap goes into one memory context at a time (the stock one into any).
      if (ours->surface != nullptr) return nullptr;
      // A count above zero while this context holds something else means another context has the
      // bitmap. Selecting the one already held here passes, and returns below without touching the
      // counts.
      if (selected->selections > 0 && !selected->stock && ours->bitmap != selected) return nullptr;
      slot = &ours->bitmap;
      break;
  }
  GdiObject* previous = *slot;
  if (previous == selected) return previous;
  // The counts change together with the slot. A pen selected into two contexts counts 2, and can
  // be deleted only after both have let it go.
  ++selected->selections;
  --previous->selections;
  *slot = selected;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* ours = FindObject(object);
  if (ours == nullptr) return FALSE;
  // Reports success but deletes nothing.
  if (ours->stock) return TRUE;
  if (ours->selections > 0) return FALSE;  // still selected: GDI keeps it
  soft::detail::Gdi().objects.erase(ours);
  delete ours;
  return TRUE;
}

HDC CreateCompatibleDC(HDC) { return soft::detail::NewDc(nullptr); }

BOOL DeleteDC(HDC dc) {
  DeviceContext* ours = FindDc(dc);
  if (ours == nullptr || ours->surface != nullptr) return FALSE;  // a surface's goes by ReleaseDC
  soft::detail::DestroyDc(ours);
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  GdiObject* ours = FindObject(object);
  if (ours == nullptr || ours->kind != GdiObject::Kind::kBitmap) return 0;
  // A null buffer asks only for the size needed.
  if (out == nullptr) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bitmap{};
  bitmap.bmWidth = ours->bitmap_width;
  bitmap.bmHeight = ours->bitmap_height;
  // Each pixel is one 32-bit value, so a bitmap 10 wide has rows of 40 bytes with no padding.
  bitmap.bmWidthBytes = ours->bitmap_width * 4;
  bitmap.bmPlanes = 1;
  bitmap.bmBitsPixel = 32;
  // Points into the object's own storage, so it is valid only until the bitmap is deleted.
  bitmap.bmBits = ours->pixels.data();  // top row first
  *static_cast<BITMAP*>(out) = bitmap;
  return static_cast<int>(sizeof(BITMAP));
}
