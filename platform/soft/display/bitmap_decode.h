// Decoding of Windows bitmap files (every kind the host's reader takes) into 32-bit pixels, with
// the bounds on what a picture may cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace soft {

// Bitmaps larger than this on a side, or with more pixels in all, are refused before anything is
// allocated: the game's largest picture is 640 x 480, and a damaged header must not cost
// gigabytes (16 MiB of decoded pixels at most).
constexpr int kMaxBitmapSide = 16384;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{4} * 1024 * 1024;

struct DecodedBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first, `width` pixels a row
};

// Why a file gave no bitmap.
enum class BitmapRefusal { kDamaged, kTooLarge, kOutOfMemory };

// False for a header that claims more than the file can hold or this program should allocate;
// `too_large` tells the second apart. DecodeBitmap checks this before the host's reader runs.
bool PlausibleBitmapHeader(const std::uint8_t* data, std::size_t size, bool& too_large);

// Reads only `size` bytes from `data`. Nothing for a damaged, truncated or absurd file, and
// nothing when memory runs out; `why` (if given) then says which.
std::optional<DecodedBitmap> DecodeBitmap(const std::uint8_t* data, std::size_t size,
                                          BitmapRefusal* why = nullptr);

}  // namespace soft
