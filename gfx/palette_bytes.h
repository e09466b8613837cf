// The palette's plain logic: the 3-3-2 colour cube and the reading of a bitmap's colour table,
// from the first bytes of a bitmap file or from a bitmap resource. No platform calls here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/display.h"

namespace gfx {

constexpr std::size_t kFileHeaderBytes = 14;     // BITMAPFILEHEADER, never looked at
constexpr std::size_t kInfoHeaderBytes = 40;     // BITMAPINFOHEADER
constexpr std::size_t kColourTableBytes = 1024;  // 256 RGBQUAD entries
constexpr std::size_t kPaletteFileBytes = kFileHeaderBytes + kInfoHeaderBytes + kColourTableBytes;

// The fixed 3-3-2 cube: red in bits 7-5, green in 4-2, blue in 1-0.
void FillPalette332(PALETTEENTRY* palette);

// The colour count of a colour table: 0 unless the header is accepted and the depth is at most 8
// bits; else biClrUsed, or 1 << biBitCount when that is 0; never more than 256.
int ColourCount(bool accepted, std::uint16_t bit_count, std::uint32_t clr_used);

// Lays the first `count` bytes of a bitmap file (at most kPaletteFileBytes are used) over
// `palette`, which holds the 3-3-2 cube: the colour table goes straight into the entries, and the
// first N entries, N by the colour count with the header accepted only when biSize is exactly 40,
// get red and blue swapped. Bytes the file did not have keep their 3-3-2 values. Returns N.
int ApplyPaletteFile(const std::uint8_t* bytes, std::size_t count, PALETTEENTRY* palette);

// The same from a bitmap resource of `size` bytes: it starts with the info header (accepted when
// biSize >= 40) and its colour table starts biSize bytes in. Only entries the resource holds are
// taken. Returns the number of entries taken.
int ApplyPaletteResource(const std::uint8_t* bytes, std::size_t size, PALETTEENTRY* palette);

}  // namespace gfx
