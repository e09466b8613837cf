// The 3-3-2 palette and the colour tables of bitmap files and resources, read within the bytes
// they have.
#include "gfx/palette_bytes.h"

#include <cstring>

namespace gfx {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The fields of a BITMAPINFOHEADER the colour count needs; `info` holds at least 40 bytes.
struct InfoFields {
  std::uint32_t size;
  std::uint16_t bit_count;
  std::uint32_t clr_used;
};
InfoFields ReadInfo(const std::uint8_t* info) {
  return InfoFields{ReadU32(info), ReadU16(info + 14), ReadU32(info + 32)};
}

}  // namespace

void FillPalette332(PALETTEENTRY* palette) {
  for (int i = 0; i < 256; ++i) {
    palette[i].peRed = static_cast<BYTE>((((i >> 5) & 7) * 511) / 14);
    palette[i].peGreen = static_cast<BYTE>((((i >> 2) & 7) * 511) / 14);
    palette[i].peBlue = static_cast<BYTE>(((i & 3) * 255) / 3);
    palette[i].peFlags = 0;
  }
}

int ColourCount(bool accepted, std::uint16_t bit_count, std::uint32_t clr_used) {
  if (!accepted || bit_count > 8) return 0;
  const std::uint32_t n = clr_used != 0 ? clr_used : (1u << bit_count);
  return n > 256 ? 256 : static_cast<int>(n);
}

int ApplyPaletteFile(const std::uint8_t* bytes, std::size_t count, PALETTEENTRY* palette) {
  if (bytes == nullptr) count = 0;
  if (count > kPaletteFileBytes) count = kPaletteFileBytes;
  constexpr std::size_t kTableStart = kFileHeaderBytes + kInfoHeaderBytes;
  if (count < kTableStart) return 0;  // a file too short for both headers gives N = 0

  const std::size_t table_bytes = count - kTableStart;
  std::memcpy(palette, bytes + kTableStart, table_bytes);

  const InfoFields info = ReadInfo(bytes + kFileHeaderBytes);
  const int n = ColourCount(info.size == kInfoHeaderBytes, info.bit_count, info.clr_used);
  // Only entries the file held whole are swapped; the rest keep the 3-3-2 bytes untouched.
  const int whole = static_cast<int>(table_bytes / sizeof(PALETTEENTRY));
  const int swapped = n < whole ? n : whole;
  for (int i = 0; i < swapped; ++i) {
    const BYTE blue = palette[i].peRed;
    palette[i].peRed = palette[i].peBlue;
    palette[i].peBlue = blue;
  }
  return n;
}

int ApplyPaletteResource(const std::uint8_t* bytes, std::size_t size, PALETTEENTRY* palette) {
  if (bytes == nullptr || size < kInfoHeaderBytes) return 0;
  const InfoFields info = ReadInfo(bytes);
  int n = ColourCount(info.size >= kInfoHeaderBytes, info.bit_count, info.clr_used);
  // The colour table may not run past the resource's end.
  const std::size_t table_bytes = info.size <= size ? size - info.size : 0;
  const std::size_t whole = table_bytes / 4;
  if (static_cast<std::size_t>(n) > whole) n = static_cast<int>(whole);
  const std::uint8_t* table = bytes + (n > 0 ? info.size : 0);
  for (int i = 0; i < n; ++i) {
    // RGBQUAD: blue, green, red, reserved.
    palette[i].peRed = table[i * 4 + 2];
    palette[i].peGreen = table[i * 4 + 1];
    palette[i].peBlue = table[i * 4];
    palette[i].peFlags = 0;
  }
  return n;
}

}  // namespace gfx
