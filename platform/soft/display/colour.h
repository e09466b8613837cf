// Colours onto surfaces: Windows colours and 32-bit RGB to a surface's pixel values, with the
// nearest entry of the palette in effect on 8-bit surfaces. Internal to this library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace soft::detail {

// 0x00BBGGRR to 0x00RRGGBB.
constexpr std::uint32_t RgbFromColorref(COLORREF colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The lowest index of the nearest entry by squared RGB distance; no cache.
std::uint8_t NearestEntry(const PALETTEENTRY* palette, std::uint32_t rgb);

// Nearest entries of the palette in effect, remembered by exact RGB value (a background of
// 640 x 480 pixels has few colours but many pixels). Starts over when the palette changes.
class NearestCache {
 public:
  // Call before a run of look-ups: picks up a changed palette.
  void Sync();
  std::uint8_t Index(std::uint32_t rgb) {
    const std::uint32_t slot = (rgb * 0x9E3779B1u) >> (32 - kBits);
    if (keys_[slot] == (rgb | kValid)) return values_[slot];
    return Miss(rgb, slot);
  }

 private:
  static constexpr int kBits = 16;
  static constexpr std::uint32_t kValid = 0x01000000;  // no RGB value has this bit
  std::uint8_t Miss(std::uint32_t rgb, std::uint32_t slot);

  std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(1u << kBits, 0);
  std::vector<std::uint8_t> values_ = std::vector<std::uint8_t>(1u << kBits, 0);
  const PALETTEENTRY* palette_ = nullptr;
  std::uint64_t version_ = 0;
};
NearestCache& Nearest();

// The pixel value of 0x00RRGGBB on a surface of `bpp` bits (16 bits: RGB565).
inline std::uint32_t ValueFromRgb(std::uint32_t rgb, int bpp) {
  switch (bpp) {
    case 8:
      return Nearest().Index(rgb);
    case 16:
      return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F);
    default:
      return rgb & 0xFFFFFF;
  }
}

// The pixel value of a Windows colour, picking up a changed palette first.
std::uint32_t SurfaceValue(COLORREF colour, int bpp);

}  // namespace soft::detail
