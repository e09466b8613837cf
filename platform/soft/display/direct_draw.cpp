// The display object, clippers and palettes, and the display's shared state.
#include <algorithm>
#include <new>

#include "platform/soft/display/display_control.h"
#include "platform/soft/display/objects.h"
#include "platform/soft/failure.h"
#include "platform/soft/faults.h"

namespace soft::detail {

// Keeps one display state for the whole process, built on first use, and implements the display
// object, clippers and palettes that count themselves in it. SetDisplayMode stores the mode there,
// and CreateSurface later reads it for the primary's size and for the depth of other surfaces. The
// primary recorded there decides which palette PaletteInEffect returns, with the 3-3-2 cube
// standing in when it has none. Methods that return an HRESULT ask TakeFault first, so an injected
// failure changes nothing here. Objects start with one reference and delete themselves when
// Release drops the last.
DisplayState& Display() {
  static DisplayState state;
  return state;
}

namespace {

// Until a palette is set, an 8-bit screen shows the 3-3-2 colour cube.
struct CubeTable {
  PALETTEENTRY entries[256];
  CubeTable() {
    // The index bits are rrrgggbb. Multiplying a three-bit level by 511 / 14 gives 255 / 7 rounded
    // to nearest: level 3 gives 1533 / 14 = 109 and level 7 gives 3577 / 14 = 255. Blue has two
    // bits and steps by exactly 85.
    for (int i = 0; i < 256; ++i)
      entries[i] = PALETTEENTRY{static_cast<BYTE>((((i >> 5) & 7) * 511) / 14),
                                static_cast<BYTE>((((i >> 2) & 7) * 511) / 14),
                                static_cast<BYTE>(((i & 3) * 255) / 3), 0};
  }
};

bool ValidModeDepth(DWORD bpp) { return bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

}  // namespace

const PALETTEENTRY* CubePalette() {
  static const CubeTable cube;
  return cube.entries;
}

const PALETTEENTRY* PaletteInEffect() {
  // The result points into the palette's own table, so later SetEntries calls show through it and
  // it lasts no longer than that palette. Ask again rather than keep it.
  const SoftSurface* primary = Display().primary;
  if (primary != nullptr && primary->palette() != nullptr) return primary->palette()->entries();
  return CubePalette();
}

SoftSurface* FindSurface(DirectDrawSurface* surface) {
  if (surface == nullptr) return nullptr;
  const auto& all = Display().surfaces;
  // Only pointer values are compared; the argument is not dereferenced, so a pointer that is not
  // on the list gives null.
  const auto it = std::find(all.begin(), all.end(), surface);
  return it == all.end() ? nullptr : *it;
}

// --- clipper ---

SoftClipper::SoftClipper() { ++Display().clippers; }
SoftClipper::~SoftClipper() { --Display().clippers; }

HRESULT SoftClipper::SetHWnd(DWORD, HWND window) {
  if (const HRESULT fault = TakeFault("SetHWnd")) return fault;
  window_ = window;
  return DD_OK;
}

ULONG SoftClipper::Release() {
  // The count is kept in a local because the object, refs_ included, is gone after the delete.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

RECT SoftClipper::Area() const {
  // The mode is read on each call, so the area follows a later SetDisplayMode.
  const DisplayState& display = Display();
  return RECT{0, 0, display.width, display.height};
}

// --- palette ---

SoftPalette::SoftPalette(const PALETTEENTRY* entries) {
  // Exactly 256 entries are read, so the caller must pass a full table; it may reuse it
  // afterwards.
  std::copy(entries, entries + 256, entries_);
  ++Display().palettes;
}

SoftPalette::~SoftPalette() {
  --Display().palettes;
  // Caches that compare the version must not go on using the colours of a palette that no longer
  // exists.
  ++Display().palette_version;
}

HRESULT SoftPalette::SetEntries(DWORD, DWORD first, DWORD count, const PALETTEENTRY* entries) {
  if (const HRESULT fault = TakeFault("SetEntries")) return fault;
  // `first` is tested before the subtraction because an unsigned 256 - first would wrap: 300 is
  // refused at once, while 250 allows a count of at most 6. A first of 256 with a count of 0
  // passes and copies nothing.
  if (entries == nullptr || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
  std::copy(entries, entries + count, entries_ + first);
  ++Display().palette_version;
  return DD_OK;
}

ULONG SoftPalette::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// --- display object ---

SoftDirectDraw::SoftDirectDraw() { ++Display().direct_draws; }
SoftDirectDraw::~SoftDirectDraw() { --Display().direct_draws; }

HRESULT SoftDirectDraw::SetCooperativeLevel(HWND, DWORD) {
  if (const HRESULT fault = TakeFault("SetCooperativeLevel")) return fault;
  return DD_OK;
}

HRESULT SoftDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bpp) {
  if (const HRESULT fault = TakeFault("SetDisplayMode")) return fault;
  // A refused mode leaves the previous one in force, since nothing is stored before this test.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || !ValidModeDepth(bpp))
    return DDERR_INVALIDMODE;
  DisplayState& display = Display();
  display.width = static_cast<int>(width);
  display.height = static_cast<int>(height);
  display.bpp = static_cast<int>(bpp);
  return DD_OK;
}

HRESULT SoftDirectDraw::CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** out, void* outer) {
  if (const HRESULT fault = TakeFault("CreateSurface")) return fault;
  if (desc == nullptr || out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  DisplayState& display = Display();
  // The caps field counts only when its flag says it was filled in; otherwise the request is taken
  // as an off-screen surface.
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    const bool chain = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount > 0;
    if (chain && (desc->dwBackBufferCount != 1 || !(caps & DDSCAPS_FLIP)))
      return DDERR_INVALIDPARAMS;  // one back buffer is all this display flips
    if (display.primary != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    // Declared outside the try so the handler can tell how far creation got: null means the front
    // itself failed, non-null means its back buffer did and the front must be released. The
    // display records the primary only once both exist.
    SoftSurface* primary = nullptr;
    try {
      primary = new SoftSurface(display.width, display.height, display.bpp);
      if (chain) primary->AttachBackBuffer();
    } catch (const std::bad_alloc&) {
      if (primary != nullptr) primary->Release();
      NoteFailure("CreateSurface: out of memory for the screen");
      return DDERR_OUTOFMEMORY;
    }
    display.primary = primary;
    *out = primary;
    return DD_OK;
  }

  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  // The size is checked while still a DWORD, before the casts to int below. The depth is always
  // the display mode's, whatever the description asks for.
  if (SoftSurface::BytesFor(desc->dwWidth, desc->dwHeight, display.bpp) == 0)
    return DDERR_INVALIDPARAMS;
  SoftSurface* surface = nullptr;
  try {
    surface = new SoftSurface(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight),
                              display.bpp);
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  *out = surface;
  return DD_OK;
}

HRESULT SoftDirectDraw::CreateClipper(DWORD, DirectDrawClipper** out, void* outer) {
  if (const HRESULT fault = TakeFault("CreateClipper")) return fault;
  if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *out = new SoftClipper();
  return DD_OK;
}

HRESULT SoftDirectDraw::CreatePalette(DWORD flags, PALETTEENTRY* entries, DirectDrawPalette** out,
                                      void* outer) {
  if (const HRESULT fault = TakeFault("CreatePalette")) return fault;
  if (out == nullptr || outer != nullptr || entries == nullptr || !(flags & DDPCAPS_8BIT))
    return DDERR_INVALIDPARAMS;
  // The black and white below go into a copy, so the caller's table stays as it was.
  PALETTEENTRY copy[256];
  std::copy(entries, entries + 256, copy);
  // Without ALLOW256 the first and last entries stay the system's black and white.
  if (!(flags & DDPCAPS_ALLOW256)) {
    copy[0] = PALETTEENTRY{0, 0, 0, 0};
    copy[255] = PALETTEENTRY{255, 255, 255, 0};
  }
  *out = new SoftPalette(copy);
  return DD_OK;
}

ULONG SoftDirectDraw::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

}  // namespace soft::detail

HRESULT DirectDrawCreate(const GUID*, DirectDraw** out, void* outer) {
  if (const HRESULT fault = soft::TakeFault("DirectDrawCreate")) return fault;
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  *out = new soft::detail::SoftDirectDraw();
  return DD_OK;
}

namespace soft {

void MarkAllSurfacesLost() {
  for (detail::SoftSurface* surface : detail::Display().surfaces) surface->MarkLost();
}

void MarkSurfaceLost(DirectDrawSurface* surface) {
  // A pointer that is not a live surface is ignored.
  if (detail::SoftSurface* ours = detail::FindSurface(surface)) ours->MarkLost();
}

LiveDisplayObjects CountLiveDisplayObjects() {
  const detail::DisplayState& display = detail::Display();
  return LiveDisplayObjects{display.direct_draws, static_cast<int>(display.surfaces.size()),
                            display.clippers, display.palettes};
}

}  // namespace soft
