// Blt: nearest-neighbour stretching, source colour key, clipping to the destination's clipper.
#include <algorithm>
#include <cstring>

#include "platform/soft/display/objects.h"
#include "platform/soft/display/sampler.h"
#include "platform/soft/faults.h"

namespace soft::detail {

namespace {

// A pixel of `Bytes` bytes, loaded and stored as a little-endian value.
template <int Bytes>
struct Pixel {
  static std::uint32_t Load(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, Bytes);
    return v;
  }
  static void Store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, Bytes); }
};

// Copies `count` pixels from `in` to `out`, leaving out those equal to `key`.
template <int Bytes>
void KeyedRow(std::uint8_t* out, const std::uint8_t* in, std::size_t count, std::uint32_t key) {
  if constexpr (Bytes == 1) {
    // A select over contiguous bytes, not a branch: the compiler makes it a vector blend.
    const auto key8 = static_cast<std::uint8_t>(key);
    for (std::size_t i = 0; i < count; ++i) out[i] = in[i] == key8 ? out[i] : in[i];
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t v = Pixel<Bytes>::Load(in + i * Bytes);
      const std::uint32_t old = Pixel<Bytes>::Load(out + i * Bytes);
      Pixel<Bytes>::Store(out + i * Bytes, v == key ? old : v);
    }
  }
}

struct Span {
  std::int64_t first;  // first destination coordinate drawn
  std::int64_t last;   // one past the last
};

// Samples the source as if the destination were whole: the clipped part just is not drawn.
template <int Bytes, bool Keyed>
void CopyScaled(SoftSurface& dst, const RECT& d, Span xs, Span ys, const std::uint8_t* src_pixels,
                std::size_t src_pitch, const RECT& s, std::uint32_t key) {
  const std::int64_t dw = std::int64_t{d.right} - d.left;
  const std::int64_t dh = std::int64_t{d.bottom} - d.top;
  const std::int64_t sw = std::int64_t{s.right} - s.left;
  const std::int64_t sh = std::int64_t{s.bottom} - s.top;
  const auto count = static_cast<std::size_t>(xs.last - xs.first);

  static std::vector<std::uint32_t> offset_buffer;  // source byte offset of each column drawn
  static std::vector<std::uint8_t> stretch_buffer;  // a source row at the destination's width
  offset_buffer.resize(count);
  stretch_buffer.resize(count * Bytes);
  // Plain pointers: stores through bytes could otherwise alias the vectors' own.
  std::uint32_t* const offsets = offset_buffer.data();
  std::uint8_t* const stretched = stretch_buffer.data();
  Sampler column(xs.first - d.left, sw, dw);
  for (std::size_t i = 0; i < count; ++i, column.Next())
    offsets[i] = static_cast<std::uint32_t>((s.left + column.value()) * Bytes);

  std::int64_t stretched_row = -1;
  Sampler row(ys.first - d.top, sh, dh);
  for (std::int64_t y = ys.first; y < ys.last; ++y, row.Next()) {
    // Rows that sample the same source row share one stretch of it.
    const std::int64_t sy = s.top + row.value();
    if (sy != stretched_row) {
      stretched_row = sy;
      const std::uint8_t* src_row = src_pixels + static_cast<std::size_t>(sy) * src_pitch;
      if (Bytes == 1 && dw == 2 * sw) {
        // Double size, the game's large sprites: each source byte twice.
        const std::int64_t j0 = xs.first - d.left;
        const std::uint8_t* from = src_row + s.left + (j0 >> 1);
        std::size_t i = 0;
        if (j0 & 1) stretched[i++] = *from++;
        for (; i + 1 < count; i += 2, ++from) stretched[i] = stretched[i + 1] = *from;
        if (i < count) stretched[i] = *from;
      } else {
        for (std::size_t i = 0; i < count; ++i)
          std::memcpy(stretched + i * Bytes, src_row + offsets[i], Bytes);
      }
    }
    std::uint8_t* out = dst.Row(static_cast<int>(y)) + static_cast<std::size_t>(xs.first) * Bytes;
    if constexpr (Keyed)
      KeyedRow<Bytes>(out, stretched, count, key);
    else
      std::memcpy(out, stretched, count * Bytes);
  }
}

template <int Bytes>
void Copy(SoftSurface& dst, const RECT& d, Span xs, Span ys, const std::uint8_t* src_pixels,
          std::size_t src_pitch, const RECT& s, bool keyed, std::uint32_t key) {
  const bool same_size = std::int64_t{d.right} - d.left == std::int64_t{s.right} - s.left &&
                         std::int64_t{d.bottom} - d.top == std::int64_t{s.bottom} - s.top;
  if (same_size && !keyed) {
    const auto bytes = static_cast<std::size_t>(xs.last - xs.first) * Bytes;
    for (std::int64_t y = ys.first; y < ys.last; ++y) {
      const std::int64_t sy = s.top + (y - d.top);
      const std::int64_t sx = s.left + (xs.first - d.left);
      std::memcpy(dst.Row(static_cast<int>(y)) + static_cast<std::size_t>(xs.first) * Bytes,
                  src_pixels + static_cast<std::size_t>(sy) * src_pitch +
                      static_cast<std::size_t>(sx) * Bytes,
                  bytes);
    }
    return;
  }
  if (same_size) {
    // One to one with a key, as most sprites are drawn: blend straight from the source row.
    const auto count = static_cast<std::size_t>(xs.last - xs.first);
    const std::int64_t sx = s.left + (xs.first - d.left);
    for (std::int64_t y = ys.first; y < ys.last; ++y) {
      const std::uint8_t* in = src_pixels +
                               static_cast<std::size_t>(s.top + (y - d.top)) * src_pitch +
                               static_cast<std::size_t>(sx) * Bytes;
      std::uint8_t* out = dst.Row(static_cast<int>(y)) + static_cast<std::size_t>(xs.first) * Bytes;
      KeyedRow<Bytes>(out, in, count, key);
    }
    return;
  }
  if (keyed)
    CopyScaled<Bytes, true>(dst, d, xs, ys, src_pixels, src_pitch, s, key);
  else
    CopyScaled<Bytes, false>(dst, d, xs, ys, src_pixels, src_pitch, s, key);
}

bool Inverted(const RECT& r) { return r.left > r.right || r.top > r.bottom; }
bool Empty(const RECT& r) { return r.left == r.right || r.top == r.bottom; }
bool Inside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

}  // namespace

HRESULT SoftSurface::Blt(RECT* dst_rect, DirectDrawSurface* src, RECT* src_rect, DWORD flags,
                         void*) {
  if (const HRESULT fault = TakeFault("Blt")) return fault;
  SoftSurface* source = FindSurface(src);
  if (source == nullptr) return src == nullptr ? DDERR_INVALIDPARAMS : DDERR_INVALIDOBJECT;
  if (Lost() || source->Lost()) return DDERR_SURFACELOST;
  if (source->bpp_ != bpp_) return DDERR_INVALIDPIXELFORMAT;

  const RECT s = src_rect != nullptr ? *src_rect : RECT{0, 0, source->width_, source->height_};
  const RECT d = dst_rect != nullptr ? *dst_rect : RECT{0, 0, width_, height_};
  if (Inverted(s) || !Inside(s, source->width_, source->height_)) return DDERR_INVALIDRECT;
  if (Inverted(d)) return DDERR_INVALIDRECT;
  // Without a clipper the destination must lie on the surface; with one it is cut.
  if (clipper_ == nullptr && !Inside(d, width_, height_)) return DDERR_INVALIDRECT;
  if (Empty(s) || Empty(d)) return DD_OK;
  return BltChecked(d, *source, s, (flags & DDBLT_KEYSRC) != 0 && source->has_key_);
}

HRESULT SoftSurface::BltChecked(const RECT& d, SoftSurface& src, const RECT& s, bool keyed) {
  RECT area{0, 0, width_, height_};
  if (clipper_ != nullptr) {
    const RECT window = clipper_->Area();
    area = RECT{std::max(area.left, window.left), std::max(area.top, window.top),
                std::min(area.right, window.right), std::min(area.bottom, window.bottom)};
  }
  const Span xs{std::max<std::int64_t>(d.left, area.left),
                std::min<std::int64_t>(d.right, area.right)};
  const Span ys{std::max<std::int64_t>(d.top, area.top),
                std::min<std::int64_t>(d.bottom, area.bottom)};
  if (xs.first >= xs.last || ys.first >= ys.last) return DD_OK;

  // A blit within one surface reads a copy, so overlapping rectangles come out whole.
  std::vector<std::uint8_t> copy;
  const std::uint8_t* src_pixels = src.pixels_.data();
  if (&src == this) {
    copy = pixels_;
    src_pixels = copy.data();
  }
  const std::uint32_t key = src.key_;
  switch (bpp_) {
    case 8:
      Copy<1>(*this, d, xs, ys, src_pixels, src.pitch_, s, keyed, key);
      break;
    case 16:
      Copy<2>(*this, d, xs, ys, src_pixels, src.pitch_, s, keyed, key);
      break;
    case 24:
      Copy<3>(*this, d, xs, ys, src_pixels, src.pitch_, s, keyed, key);
      break;
    default:
      Copy<4>(*this, d, xs, ys, src_pixels, src.pitch_, s, keyed, key);
      break;
  }
  return DD_OK;
}

}  // namespace soft::detail
