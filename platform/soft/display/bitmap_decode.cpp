// Bitmap files: the header checked for sizes this program can hold, then SDL2's reader over
// exactly the bytes given, then 32-bit RGB.
#include "platform/soft/display/bitmap_decode.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace soft {

namespace {

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
  return v;
}

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// False for a header that claims more than the file can hold or this program should allocate;
// `too_large` tells the second apart.
bool PlausibleHeader(const std::uint8_t* data, std::size_t size, bool& too_large) {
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
    // Runs expand at most 255 pixels from two bytes; a file promising more is damaged.
    return width * height <= static_cast<std::int64_t>(size) * 128 + width;
  }
  const std::int64_t row_bytes = (width * bits + 31) / 32 * 4;
  return static_cast<std::int64_t>(pixel_offset) + row_bytes * height <=
         static_cast<std::int64_t>(size);
}

}  // namespace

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
  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (stream == nullptr) return std::nullopt;
  SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
  if (loaded == nullptr) return std::nullopt;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return std::nullopt;

  DecodedBitmap bitmap;
  bitmap.width = rgb->w;
  bitmap.height = rgb->h;
  try {
    bitmap.pixels.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h));
  } catch (const std::bad_alloc&) {
    SDL_FreeSurface(rgb);
    refusal = BitmapRefusal::kOutOfMemory;
    return std::nullopt;  // the same road as a file that cannot be read
  }
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(rgb->pixels) +
                      static_cast<std::ptrdiff_t>(y) * rgb->pitch;
    std::uint32_t* out = bitmap.pixels.data() + static_cast<std::size_t>(y) * rgb->w;
    for (int x = 0; x < rgb->w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + static_cast<std::size_t>(x) * 4, 4);
      out[x] = v & 0xFFFFFF;  // the unused byte is whatever SDL left there
    }
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return bitmap;
}

}  // namespace soft
