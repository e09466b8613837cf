// Bitmap files as LoadImageA decodes them: any bytes, never read past their end; what decodes
// holds exactly width x height pixels of 24-bit colour, and no more pixels than a picture may cost.
#include <cstdint>
#include <cstdlib>

#include "platform/soft/display/bitmap_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bitmap = soft::DecodeBitmap(data, size);
  if (!bitmap) return 0;
  if (bitmap->width <= 0 || bitmap->height <= 0 || bitmap->width > soft::kMaxBitmapSide ||
      bitmap->height > soft::kMaxBitmapSide ||
      std::int64_t{bitmap->width} * bitmap->height > soft::kMaxBitmapPixels ||
      bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * bitmap->height)
    std::abort();
  for (const std::uint32_t pixel : bitmap->pixels)
    if (pixel > 0xFFFFFF) std::abort();
  return 0;
}
