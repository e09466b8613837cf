// The software display objects behind platform/display.h. Internal to this library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

struct DeviceContext;

namespace soft::detail {

class SoftClipper;
class SoftPalette;

class SoftSurface final : public DirectDrawSurface {
 public:
  // `bpp` is 8, 16, 24 or 32; the size has been checked by the caller.
  SoftSurface(int width, int height, int bpp);

  HRESULT Blt(RECT* dst_rect, DirectDrawSurface* src, RECT* src_rect, DWORD flags,
              void* fx) override;
  HRESULT Flip(DirectDrawSurface* target, DWORD flags) override;
  HRESULT GetAttachedSurface(DDSCAPS* caps, DirectDrawSurface** out) override;
  HRESULT SetClipper(DirectDrawClipper* clipper) override;
  HRESULT SetPalette(DirectDrawPalette* palette) override;
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(void* rect) override;
  HRESULT IsLost() override;
  HRESULT Restore() override;
  ULONG Release() override;

  // Makes this surface the primary of a flipping chain with a back buffer of its own size.
  void AttachBackBuffer();
  void MarkLost();
  // The surface's own lost flag, or the chain's for a primary.
  bool Lost() const;

  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * pitch_; }
  const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * pitch_;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  int bpp() const { return bpp_; }
  int bytes_per_pixel() const { return bpp_ / 8; }
  std::size_t pitch() const { return pitch_; }
  std::uint32_t key() const { return key_; }
  SoftPalette* palette() const { return palette_; }

  // Bytes for a surface, or 0 when the size is zero, negative or too large to hold.
  static std::size_t BytesFor(std::int64_t width, std::int64_t height, int bpp);

 private:
  ~SoftSurface() override;
  HRESULT BltChecked(const RECT& dst, SoftSurface& src, const RECT& src_rect, bool keyed);
  void Present();

  int width_;
  int height_;
  int bpp_;
  std::size_t pitch_;
  std::vector<std::uint8_t> pixels_;
  bool has_key_ = false;
  std::uint32_t key_ = 0;
  bool lost_ = false;
  int locks_ = 0;
  DeviceContext* dc_ = nullptr;
  SoftClipper* clipper_ = nullptr;
  SoftPalette* palette_ = nullptr;
  SoftSurface* back_ = nullptr;   // a primary's back buffer, owned by the primary
  SoftSurface* front_ = nullptr;  // a back buffer's primary
  ULONG refs_ = 1;
  std::vector<std::uint8_t> present_scratch_;  // pictures of modes deeper than 8 bits
};

class SoftClipper final : public DirectDrawClipper {
 public:
  SoftClipper();
  HRESULT SetHWnd(DWORD flags, HWND window) override;
  ULONG Release() override;
  void AddRef() { ++refs_; }
  // The window's area, which covers the screen: (0, 0) to the display mode's size.
  RECT Area() const;

 private:
  ~SoftClipper() override;
  HWND window_ = nullptr;
  ULONG refs_ = 1;
};

class SoftPalette final : public DirectDrawPalette {
 public:
  explicit SoftPalette(const PALETTEENTRY* entries);
  HRESULT SetEntries(DWORD flags, DWORD first, DWORD count, const PALETTEENTRY* entries) override;
  ULONG Release() override;
  void AddRef() { ++refs_; }
  const PALETTEENTRY* entries() const { return entries_; }

 private:
  ~SoftPalette() override;
  PALETTEENTRY entries_[256];
  ULONG refs_ = 1;
};

class SoftDirectDraw final : public DirectDraw {
 public:
  SoftDirectDraw();
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** out, void* outer) override;
  HRESULT CreateClipper(DWORD flags, DirectDrawClipper** out, void* outer) override;
  HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, DirectDrawPalette** out,
                        void* outer) override;
  ULONG Release() override;

 private:
  ~SoftDirectDraw() override;
  ULONG refs_ = 1;
};

// The one display: its mode, its primary, and every live object.
struct DisplayState {
  int width = 640;
  int height = 480;
  int bpp = 8;
  SoftSurface* primary = nullptr;
  std::vector<SoftSurface*> surfaces;
  int direct_draws = 0;
  int clippers = 0;
  int palettes = 0;
  // Changes whenever the palette in effect may have changed; colour caches compare it.
  std::uint64_t palette_version = 1;
};
DisplayState& Display();

// The palette that 8-bit surfaces are shown through: the primary's, else the 3-3-2 cube.
const PALETTEENTRY* PaletteInEffect();
const PALETTEENTRY* CubePalette();

// A live surface of ours, or null for anything else.
SoftSurface* FindSurface(DirectDrawSurface* surface);

}  // namespace soft::detail
