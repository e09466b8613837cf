// The palette reader over any bytes, read both as the start of a bitmap file and as a bitmap
// resource. Besides staying within the bytes given, it checks that the colour count is in range
// and that every byte the input did not supply still holds its 3-3-2 value.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/palette_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PALETTEENTRY table[256];
  gfx::FillPalette332(table);

  PALETTEENTRY from_file[256];
  std::memcpy(from_file, table, sizeof(table));
  const int n = gfx::ApplyPaletteFile(data, size, from_file);
  if (n < 0 || n > 256) std::abort();
  constexpr std::size_t kTableStart = gfx::kFileHeaderBytes + gfx::kInfoHeaderBytes;
  const std::size_t supplied = size > kTableStart ? size - kTableStart : 0;
  const auto* file_bytes = reinterpret_cast<const std::uint8_t*>(from_file);
  const auto* table_bytes = reinterpret_cast<const std::uint8_t*>(table);
  for (std::size_t i = supplied; i < sizeof(table); ++i) {
    if (file_bytes[i] != table_bytes[i]) std::abort();
  }

  PALETTEENTRY from_resource[256];
  std::memcpy(from_resource, table, sizeof(table));
  const int taken = gfx::ApplyPaletteResource(data, size, from_resource);
  if (taken < 0 || taken > 256) std::abort();
  for (int i = taken; i < 256; ++i) {
    if (std::memcmp(&from_resource[i], &table[i], sizeof(PALETTEENTRY)) != 0) std::abort();
  }
  return 0;
}
