// StretchBlt from a memory context's bitmap: nearest-neighbour scaling, each colour converted to
// the destination's format (the nearest palette entry at 8 bits).
#include "platform/soft/display/sampler.h"
#include "platform/soft/display/target.h"

namespace {

struct Axis {
  std::int64_t first;  // first destination coordinate drawn
  std::int64_t last;   // one past the last
};

// Destination coordinates on the target whose source coordinate falls inside the source.
Axis Visible(std::int64_t dst, std::int64_t dst_len, std::int64_t dst_limit, std::int64_t src,
             std::int64_t src_len, std::int64_t src_limit) {
  Axis axis{std::max<std::int64_t>(dst, 0), std::min<std::int64_t>(dst + dst_len, dst_limit)};
  // Trim the ends that sample outside the source.
  while (axis.first < axis.last && src + (axis.first - dst) * src_len / dst_len < 0) ++axis.first;
  while (axis.first < axis.last && src + (axis.last - 1 - dst) * src_len / dst_len >= src_limit)
    --axis.last;
  return axis;
}

}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  DeviceContext* to = soft::detail::FindDc(dst);
  DeviceContext* from = soft::detail::FindDc(src);
  if (to == nullptr || from == nullptr || rop != SRCCOPY) return FALSE;
  if (w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;  // mirrored copies are not drawn here
  soft::detail::Target target = soft::detail::Target::Of(*to);
  const soft::detail::Target source = soft::detail::Target::Of(*from);
  if (target.pixels == nullptr || source.pixels == nullptr || source.bpp != 32) return FALSE;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;

  const Axis xs = Visible(x, w, target.width, sx, sw, source.width);
  const Axis ys = Visible(y, h, target.height, sy, sh, source.height);
  if (xs.first >= xs.last || ys.first >= ys.last) return TRUE;
  if (target.bpp == 8) soft::detail::Nearest().Sync();
  soft::detail::Sampler row(ys.first - y, sh, h);
  for (std::int64_t dy = ys.first; dy < ys.last; ++dy, row.Next()) {
    const auto* src_row =
        reinterpret_cast<const std::uint32_t*>(source.pixels + (sy + row.value()) * source.pitch);
    std::uint8_t* out = target.pixels + dy * target.pitch;
    soft::detail::Sampler column(xs.first - x, sw, w);
    // Neighbouring pixels mostly share a colour: convert each run once.
    std::uint32_t last_rgb = src_row[sx + column.value()];
    std::uint32_t value = soft::detail::ValueFromRgb(last_rgb, target.bpp);
    if (target.bpp == 8) {
      soft::detail::NearestCache& nearest = soft::detail::Nearest();
      for (std::int64_t dx = xs.first; dx < xs.last; ++dx, column.Next()) {
        const std::uint32_t rgb = src_row[sx + column.value()];
        if (rgb != last_rgb) {
          last_rgb = rgb;
          value = nearest.Index(rgb);
        }
        out[dx] = static_cast<std::uint8_t>(value);
      }
      continue;
    }
    for (std::int64_t dx = xs.first; dx < xs.last; ++dx, column.Next()) {
      const std::uint32_t rgb = src_row[sx + column.value()];
      if (rgb != last_rgb) {
        last_rgb = rgb;
        value = soft::detail::ValueFromRgb(rgb, target.bpp);
      }
      target.Put(static_cast<int>(dx), static_cast<int>(dy), value);
    }
  }
  return TRUE;
}
