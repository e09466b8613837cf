// Surfaces: memory, flipping chain, clipper and palette links, colour key, device context, Lock,
// loss and restore.
#include <algorithm>
#include <cstring>

#include "platform/soft/display/dc.h"
#include "platform/soft/display/objects.h"
#include "platform/soft/faults.h"

namespace soft::detail {

namespace {

// Larger surfaces than this are refused as absurd rather than tried.
constexpr std::int64_t kMaxSide = 16384;
// The cap itself is allowed: 16384 x 16384 at 8 bits is exactly 256 MiB and passes, while the same
// sides at 16 or 32 bits are refused.
constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

// Rounds each row up to a multiple of four bytes: 5 pixels at 8 bits take 8 bytes, 3 pixels at 16
// bits take 8 instead of 6.
std::size_t PitchFor(std::int64_t width, int bpp) {
  return static_cast<std::size_t>((width * (bpp / 8) + 3) & ~std::int64_t{3});
}

// 32 bits is a case of its own because shifting a 32-bit one by 32 is undefined; 8 bits gives
// 0xFF.
std::uint32_t KeyMask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bpp) - 1; }

}  // namespace

// Zero means refused. The sides are checked before the multiplication, which keeps the product
// well within 64 bits. The constructor repeats none of these checks.
std::size_t SoftSurface::BytesFor(std::int64_t width, std::int64_t height, int bpp) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
  const std::int64_t bytes = static_cast<std::int64_t>(PitchFor(width, bpp)) * height;
  return bytes > kMaxBytes ? 0 : static_cast<std::size_t>(bytes);
}

// The display's list holds a plain pointer to every surface, back buffers included, which the
// destructor takes out again.
SoftSurface::SoftSurface(int width, int height, int bpp)
    : width_(width), height_(height), bpp_(bpp), pitch_(PitchFor(width, bpp)) {
  pixels_.assign(pitch_ * static_cast<std::size_t>(height), 0);
  Display().surfaces.push_back(this);
}

SoftSurface::~SoftSurface() {
  if (dc_ != nullptr) DestroyDc(dc_);
  if (clipper_ != nullptr) clipper_->Release();
  if (palette_ != nullptr) palette_->Release();
  DisplayState& display = Display();
  std::erase(display.surfaces, this);
  if (display.primary == this) {
    display.primary = nullptr;
    ++display.palette_version;
  }
  // Deleted directly, since Release on a back buffer frees nothing. Its own destructor then
  // removes it from the display's list.
  delete back_;
}

void SoftSurface::AttachBackBuffer() {
  back_ = new SoftSurface(width_, height_, bpp_);
  back_->front_ = this;
}

ULONG SoftSurface::Release() {
  // The back buffer belongs to its primary and goes when the primary does.
  if (front_ != nullptr) return 1;
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// No reference is taken for the caller. That stays balanced because Release on a back buffer
// returns 1 without touching the count.
HRESULT SoftSurface::GetAttachedSurface(DDSCAPS* caps, DirectDrawSurface** out) {
  if (const HRESULT fault = TakeFault("GetAttachedSurface")) return fault;
  if (caps == nullptr || out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || back_ == nullptr) return DDERR_NOTFOUND;
  *out = back_;
  return DD_OK;
}

HRESULT SoftSurface::SetClipper(DirectDrawClipper* clipper) {
  if (const HRESULT fault = TakeFault("SetClipper")) return fault;
  auto* ours = dynamic_cast<SoftClipper*>(clipper);
  if (clipper != nullptr && ours == nullptr) return DDERR_INVALIDOBJECT;
  // The new clipper is counted before the old one is let go, so setting the one already held
  // cannot drop its last reference. Null just detaches.
  if (ours != nullptr) ours->AddRef();
  if (clipper_ != nullptr) clipper_->Release();
  clipper_ = ours;
  return DD_OK;
}

HRESULT SoftSurface::SetPalette(DirectDrawPalette* palette) {
  if (const HRESULT fault = TakeFault("SetPalette")) return fault;
  auto* ours = dynamic_cast<SoftPalette*>(palette);
  if (palette != nullptr && ours == nullptr) return DDERR_INVALIDOBJECT;
  // Checked even for a null palette, so a surface of another depth refuses removal as well.
  if (bpp_ != 8) return DDERR_INVALIDPIXELFORMAT;
  if (ours != nullptr) ours->AddRef();
  if (palette_ != nullptr) palette_->Release();
  palette_ = ours;
  // Changes on every successful call, even when the same palette is set again.
  ++Display().palette_version;
  return DD_OK;
}

HRESULT SoftSurface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (const HRESULT fault = TakeFault("SetColorKey")) return fault;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  has_key_ = key != nullptr;  // no key removes it
  // Only the low value of the key's range is used, cut to the surface's depth: at 8 bits 0x1234
  // becomes 0x34.
  key_ = key != nullptr ? key->dwColorSpaceLowValue & KeyMask(bpp_) : 0;
  return DD_OK;
}

HRESULT SoftSurface::GetDC(HDC* dc) {
  if (const HRESULT fault = TakeFault("GetDC")) return fault;
  if (dc == nullptr) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (Lost()) return DDERR_SURFACELOST;
  // One context at a time; dc_ stays set until ReleaseDC clears it.
  if (dc_ != nullptr) return DDERR_DCALREADYCREATED;
  dc_ = CreateSurfaceDc(this);
  *dc = dc_;
  return DD_OK;
}

HRESULT SoftSurface::ReleaseDC(HDC dc) {
  // Loss is not checked here, so a context taken before the surface was lost can still be given
  // back.
  if (dc_ == nullptr) return DDERR_NODC;
  if (dc != dc_) return DDERR_INVALIDPARAMS;
  DestroyDc(dc_);
  dc_ = nullptr;
  return DD_OK;
}

HRESULT SoftSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  if (const HRESULT fault = TakeFault("Lock")) return fault;
  if (desc == nullptr) return DDERR_INVALIDPARAMS;
  if (Lost()) return DDERR_SURFACELOST;
  RECT area{0, 0, width_, height_};
  if (rect != nullptr) {
    // Right and bottom are exclusive, so they may equal the surface's size, but an empty or
    // reversed rectangle is refused.
    if (rect->left < 0 || rect->top < 0 || rect->right > width_ || rect->bottom > height_ ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return DDERR_INVALIDRECT;
    area = *rect;
  }
  desc->dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH;
  desc->dwWidth = static_cast<DWORD>(area.right - area.left);
  desc->dwHeight = static_cast<DWORD>(area.bottom - area.top);
  desc->lPitch = static_cast<LONG>(pitch_);
  // Points at the rectangle's top-left pixel, while the pitch remains that of the whole surface.
  // With left 10 and top 2 at 16 bits, this is 20 bytes into row 2.
  desc->lpSurface = Row(area.top) + static_cast<std::size_t>(area.left) * bytes_per_pixel();
  // Locks are counted, not tied to their rectangles: each needs one Unlock, which ignores its
  // argument.
  ++locks_;
  return DD_OK;
}

HRESULT SoftSurface::Unlock(void*) {
  if (locks_ == 0) return DDERR_NOTLOCKED;
  --locks_;
  return DD_OK;
}

void SoftSurface::MarkLost() {
  lost_ = true;
  if (back_ != nullptr) back_->lost_ = true;
}

// A lost back buffer makes its front surface count as lost too, but not the other way round.
bool SoftSurface::Lost() const { return lost_ || (back_ != nullptr && back_->lost_); }

HRESULT SoftSurface::IsLost() {
  if (const HRESULT fault = TakeFault("IsLost")) return fault;
  return Lost() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT SoftSurface::Restore() {
  if (const HRESULT fault = TakeFault("Restore")) return fault;
  // The memory comes back, its contents do not; the size and the key stay.
  for (SoftSurface* surface : {this, back_}) {
    // Surfaces that were not lost keep their pixels. The fill reuses the existing storage, so its
    // address does not change.
    if (surface == nullptr || !surface->lost_) continue;
    std::fill(surface->pixels_.begin(), surface->pixels_.end(), std::uint8_t{0});
    surface->lost_ = false;
  }
  return DD_OK;
}

}  // namespace soft::detail
