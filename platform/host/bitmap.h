// Decoding a Windows bitmap file's bytes into 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

enum class BitmapResult { kDecoded, kDamaged, kOutOfMemory };

// Reads only `size` bytes of `data` (a header already checked for plausible sizes); on success
// `pixels` holds width x height values 0x00RRGGBB, top row first.
BitmapResult DecodeBitmapPixels(const std::uint8_t* data, std::size_t size, int& width, int& height,
                                std::vector<std::uint32_t>& pixels);

}  // namespace host
