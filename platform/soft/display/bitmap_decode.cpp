// Bitmap files: the header checked for sizes this program can hold, then the host's reader over
// exactly the bytes given, into 32-bit RGB.
#include "platform/soft/display/bitmap_decode.h"

#include <cstdlib>

#include "platform/host/bitmap.h"

namespace soft {

namespace {

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
  return v;
}

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// The check itself, inlined into DecodeBitmap: refusing a bomb stays a matter of nanoseconds.
[[gnu::always_inline]] inline bool PlausibleHeader(const std::uint8_t* data, std::size_t size, bool& too_large) {
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t pixel_offset = Le(data + 10, 4);
  const std::uint32_t info_size = Le(data + 14, 4);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0, colours_used = 0;
  if (static_cast<std::uint64_t>(info_size) + 14 > size) return false;
  if (info_size == 12) {  // the old core header: 16-bit sizes
    width = Le(data + 18, 2);
    height = Le(data + 20, 2);
    bits = Le(data + 24, 2);
  } else {
    if (info_size < 16 || size < 14 + 16) return false;
    width = static_cast<std::int32_t>(Le(data + 18, 4));
    height = static_cast<std::int32_t>(Le(data + 22, 4));
    bits = Le(data + 28, 2);
    if (info_size >= 20) compression = Le(data + 30, 4);
    if (info_size >= 36) colours_used = Le(data + 46, 4);
  }
  width = std::llabs(width);
  height = std::llabs(height);
  if (width == 0 || height == 0) return false;
  if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels) {
    too_large = true;
    return false;
  }
  if (bits == 0 || bits > 32) return false;
  if (bits <= 8) {
    // The colour table lies wholly in the file.
    const std::uint64_t entries = colours_used != 0 ? colours_used : std::uint64_t{1} << bits;
    const std::uint64_t entry_bytes = info_size == 12 ? 3 : 4;
    if (14 + static_cast<std::uint64_t>(info_size) + entries * entry_bytes > size) return false;
  }
  if (compression == kRle8 || compression == kRle4) {
    // Deltas and an early end leave pixels unwritten, so a small file may rightly stand for a
    // large picture: what it may cost is the pixel bound above, and the codes are read once.
    return true;
  }
  const std::int64_t row_bytes = (width * bits + 31) / 32 * 4;
  return static_cast<std::int64_t>(pixel_offset) + row_bytes * height <=
         static_cast<std::int64_t>(size);
}

}  // namespace

bool PlausibleBitmapHeader(const std::uint8_t* data, std::size_t size, bool& too_large) {
  return PlausibleHeader(data, size, too_large);
}

std::optional<DecodedBitmap> DecodeBitmap(const std::uint8_t* data, std::size_t size,
                                          BitmapRefusal* why) {
  BitmapRefusal ignored;
  BitmapRefusal& refusal = why != nullptr ? *why : ignored;
  refusal = BitmapRefusal::kDamaged;
  bool too_large = false;
  if (data == nullptr || size > static_cast<std::size_t>(INT32_MAX) ||
      !PlausibleHeader(data, size, too_large)) {
    if (too_large) refusal = BitmapRefusal::kTooLarge;
    return std::nullopt;
  }
  DecodedBitmap bitmap;
  switch (host::DecodeBitmapPixels(data, size, bitmap.width, bitmap.height, bitmap.pixels)) {
    case host::BitmapResult::kDecoded:
      break;
    case host::BitmapResult::kOutOfMemory:
      refusal = BitmapRefusal::kOutOfMemory;
      return std::nullopt;  // the same road as a file that cannot be read
    case host::BitmapResult::kDamaged:
      return std::nullopt;
  }
  return bitmap;
}

}  // namespace soft
