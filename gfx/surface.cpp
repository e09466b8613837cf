// Bitmap surfaces: an offscreen surface the size of its bitmap, the bitmap drawn into it through
// GDI, and the top-left pixel as its source colour key. Every failure gives back what it made.
#include "gfx/colour_key.h"
#include "gfx/gfx.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/texts.h"

namespace {

// A bitmap selected into a memory device context, ready to be copied onto a surface.
struct LoadedBitmap {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ kept = nullptr;
  LONG width = 0;
  LONG height = 0;

  // A bitmap resource of that name first, then the file. False when neither can be had.
  bool Load(const char* file) {
    if (file == nullptr) return false;
    bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), file, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr) {
      bitmap = static_cast<HBITMAP>(
          LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    }
    if (bitmap == nullptr) return false;
    dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
      GiveBack();
      return false;
    }
    kept = SelectObject(dc, bitmap);
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    width = info.bmWidth;
    height = info.bmHeight;
    return true;
  }

  void CopyTo(HDC target) const {
    StretchBlt(target, 0, 0, width, height, dc, 0, 0, width, height, SRCCOPY);
  }

  void GiveBack() {
    if (dc != nullptr) {
      SelectObject(dc, kept);
      DeleteDC(dc);
      dc = nullptr;
    }
    if (bitmap != nullptr) {
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
  }
};

// TRANSLATORS: a failed step's label in the "DirectDraw Error !!" box, after the error's name.
const char* OffscreenLabel() { return Cp932(TrMark("ｵﾌｽｸﾘｰﾝ CreateSurface")); }

HRESULT CreatePlainSurface(DWORD width, DWORD height, DWORD caps, DirectDrawSurface** out) {
  *out = nullptr;
  if (lpDD == nullptr) return CO_E_NOTINITIALIZED;  // no display set up: DDERR_NOTINITIALIZED
  DDSURFACEDESC ddsd{};
  ddsd.dwSize = sizeof(ddsd);
  ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  ddsd.dwWidth = width;
  ddsd.dwHeight = height;
  ddsd.ddsCaps.dwCaps = caps;
  const HRESULT hr = lpDD->CreateSurface(&ddsd, out, nullptr);
  if (hr != DD_OK) *out = nullptr;
  return hr;
}

}  // namespace

DirectDrawSurface* DDCreateSurface(const char* file) {
  LoadedBitmap bitmap;
  if (!bitmap.Load(file)) return nullptr;

  DirectDrawSurface* surface = nullptr;
  HRESULT hr =
      CreatePlainSurface(static_cast<DWORD>(bitmap.width), static_cast<DWORD>(bitmap.height),
                         DDSCAPS_OFFSCREENPLAIN, &surface);
  if (hr != DD_OK) {
    DDError(OffscreenLabel(), hr);
    bitmap.GiveBack();
    return nullptr;
  }

  HDC dc = nullptr;
  hr = surface->GetDC(&dc);
  if (hr != DD_OK) {
    DDError("DDCreateSurface() : GetDC", hr);
    bitmap.GiveBack();
    surface->Release();
    return nullptr;
  }
  // One to one; the platform matches the colours to the palette in effect.
  bitmap.CopyTo(dc);
  surface->ReleaseDC(dc);
  bitmap.GiveBack();

  DDSURFACEDESC ddsd{};
  ddsd.dwSize = sizeof(ddsd);
  hr = surface->Lock(nullptr, &ddsd, DDLOCK_WAIT, nullptr);
  if (hr != DD_OK) {
    DDError("Lock", hr);
    surface->Release();
    return nullptr;
  }
  // The top-left pixel is the transparent colour, wherever else it appears in the picture.
  const std::size_t row_bytes =
      ddsd.lPitch > 0 ? static_cast<std::size_t>(ddsd.lPitch) : gfx::ColourKeyBytes(iBitDepth);
  const DWORD value =
      ddsd.lpSurface != nullptr
          ? gfx::ColourKeyFromPixels(static_cast<const std::uint8_t*>(ddsd.lpSurface), row_bytes,
                                     iBitDepth)
          : 0;
  DDCOLORKEY key{value, value};
  surface->SetColorKey(DDCKEY_SRCBLT, &key);
  surface->Unlock(nullptr);
  return surface;
}

int DDReLoadSurface(DirectDrawSurface* surface, const char* file) {
  if (surface == nullptr) return 0;
  LoadedBitmap bitmap;
  if (!bitmap.Load(file)) return 0;
  HDC dc = nullptr;
  const HRESULT hr = surface->GetDC(&dc);
  if (hr != DD_OK) {
    bitmap.GiveBack();
    DDError("DDReLoadSurface() : GetDC", hr);
    return 0;
  }
  // The surface keeps its size and colour key; the key is not read again.
  bitmap.CopyTo(dc);
  surface->ReleaseDC(dc);
  bitmap.GiveBack();
  return 1;
}

DirectDrawSurface* DDCreateWorkSurface(std::int32_t width, std::int32_t height) {
  DirectDrawSurface* surface = nullptr;
  const HRESULT hr = CreatePlainSurface(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                        DDSCAPS_SYSTEMMEMORY, &surface);
  if (hr != DD_OK) {
    DDError(OffscreenLabel(), hr);
    return nullptr;
  }
  return surface;
}
