// What our BMP reader is held to: bitmap files decoded by SDL2's BMP reader (every depth, header
// and compression Windows writes), over exactly the bytes given, then converted to 32-bit RGB.
#include <SDL.h>

#include <cstring>
#include <new>

#include "platform/host/bitmap.h"

namespace host {

BitmapResult DecodeBitmapPixels(const std::uint8_t* data, std::size_t size, int& width, int& height,
                                std::vector<std::uint32_t>& pixels) {
  if (data == nullptr || size > static_cast<std::size_t>(INT32_MAX)) return BitmapResult::kDamaged;
  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (stream == nullptr) return BitmapResult::kDamaged;
  SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
  if (loaded == nullptr) return BitmapResult::kDamaged;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return BitmapResult::kDamaged;

  width = rgb->w;
  height = rgb->h;
  try {
    pixels.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h));
  } catch (const std::bad_alloc&) {
    SDL_FreeSurface(rgb);
    return BitmapResult::kOutOfMemory;
  }
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(rgb->pixels) +
                      static_cast<std::ptrdiff_t>(y) * rgb->pitch;
    std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * rgb->w;
    for (int x = 0; x < rgb->w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, row + static_cast<std::size_t>(x) * 4, 4);
      out[x] = v & 0xFFFFFF;  // the unused byte is whatever SDL left there
    }
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return BitmapResult::kDecoded;
}

}  // namespace host
