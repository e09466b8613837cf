// Colours to surface values: the nearest entry of the palette in effect at 8 bits (remembered by
// RGB value), packed RGB at 16, 24 and 32.
#include "platform/soft/display/colour.h"

#include "platform/soft/display/objects.h"

namespace soft::detail {

std::uint8_t NearestEntry(const PALETTEENTRY* palette, std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  int best = 0;
  int best_distance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = r - palette[i].peRed;
    const int dg = g - palette[i].peGreen;
    const int db = b - palette[i].peBlue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {  // strict: the lowest index wins a tie
      best_distance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return static_cast<std::uint8_t>(best);
}

void NearestCache::Sync() {
  const PALETTEENTRY* palette = PaletteInEffect();
  const std::uint64_t version = Display().palette_version;
  if (palette == palette_ && version == version_) return;
  palette_ = palette;
  version_ = version;
  std::fill(keys_.begin(), keys_.end(), 0u);
}

std::uint8_t NearestCache::Miss(std::uint32_t rgb, std::uint32_t slot) {
  if (palette_ == nullptr) Sync();
  const std::uint8_t index = NearestEntry(palette_, rgb);
  keys_[slot] = rgb | kValid;
  values_[slot] = index;
  return index;
}

NearestCache& Nearest() {
  static NearestCache cache;
  return cache;
}

std::uint32_t SurfaceValue(COLORREF colour, int bpp) {
  if (bpp == 8) Nearest().Sync();
  return ValueFromRgb(RgbFromColorref(colour), bpp);
}

}  // namespace soft::detail
