// The display: a DirectDraw-like object model in software (display object, primary surface with
// one back buffer, offscreen surfaces, clipper, 256-entry palette). Used by the graphics layer to
// set up the screen and draw, and by the frame driver to flip.
#pragma once

#include "platform/com.h"
#include "platform/types.h"

// Result codes the layers compare against.
constexpr HRESULT MakeDDResult(std::uint32_t code) { return MakeResult(0x88760000u + code); }
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDRECT = MakeDDResult(150);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDResult(130);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDResult(582);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDDResult(572);
constexpr HRESULT DDERR_NOTFOUND = MakeDDResult(255);
constexpr HRESULT DDERR_SURFACELOST = MakeDDResult(450);
constexpr HRESULT DDERR_DCALREADYCREATED = MakeDDResult(620);
constexpr HRESULT DDERR_NODC = MakeDDResult(586);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDResult(584);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDResult(430);
constexpr HRESULT DDERR_CANTCREATEDC = MakeDDResult(585);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeDDResult(568);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDResult(100);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDResult(145);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDResult(564);

// Cooperative level.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
constexpr DWORD DDSCL_ALLOWMODEX = 0x00000040;

// Surface description.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;

// Blt, Flip, Lock, colour key, palette.
constexpr DWORD DDBLT_KEYSRC = 0x00008000;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;

struct DDSCAPS {
  DWORD dwCaps;
};
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};
// The fields the layers use; dwSize is set by the caller as the size of this record.
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  void* lpSurface;  // Lock: the pixels from the top-left
  DDSCAPS ddsCaps;
};
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct DeviceContext;
using HDC = DeviceContext*;

class DirectDrawClipper;
class DirectDrawPalette;

class DirectDrawSurface {
 public:
  // Scaled copy of `src_rect` of `src` into `dst_rect` (nearest neighbour); with DDBLT_KEYSRC the
  // source colour key's pixels are left out. Null rectangles mean the whole surface.
  virtual HRESULT Blt(RECT* dst_rect, DirectDrawSurface* src, RECT* src_rect, DWORD flags,
                      void* fx) = 0;
  virtual HRESULT Flip(DirectDrawSurface* target, DWORD flags) = 0;  // primary only
  virtual HRESULT GetAttachedSurface(DDSCAPS* caps, DirectDrawSurface** out) = 0;
  virtual HRESULT SetClipper(DirectDrawClipper* clipper) = 0;
  virtual HRESULT SetPalette(DirectDrawPalette* palette) = 0;
  virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;  // fails while lost
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(void* rect) = 0;
  virtual HRESULT IsLost() = 0;   // DD_OK when not lost
  virtual HRESULT Restore() = 0;  // memory back, contents gone, size and key kept
  virtual ULONG Release() = 0;    // the primary takes its back buffer along

 protected:
  virtual ~DirectDrawSurface() = default;
};

class DirectDrawClipper {
 public:
  virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~DirectDrawClipper() = default;
};

class DirectDrawPalette {
 public:
  virtual HRESULT SetEntries(DWORD flags, DWORD first, DWORD count,
                             const PALETTEENTRY* entries) = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~DirectDrawPalette() = default;
};

class DirectDraw {
 public:
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** out, void* outer) = 0;
  virtual HRESULT CreateClipper(DWORD flags, DirectDrawClipper** out, void* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, DirectDrawPalette** out,
                                void* outer) = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~DirectDraw() = default;
};

HRESULT DirectDrawCreate(const GUID* driver, DirectDraw** out, void* outer);
