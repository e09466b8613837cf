// The score and progress file reader over any bytes: it stays within them, leaves the field as
// it was when it finds no number in range, and a two-character field holds -9 to 99.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/number.h"

namespace {

void Check(const std::uint8_t* data, std::size_t size, int width) {
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (file == nullptr) return;  // fmemopen refuses an empty buffer on some C libraries
  constexpr std::int32_t kMark = 0x5A5A5A5A;
  std::int32_t value = kMark;
  const bool read = ReadDecimal(file, width, value);
  std::fclose(file);
  if (!read && value != kMark) std::abort();
  if (read && width == 2 && (value < -9 || value > 99)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(data, size, kNoWidth);
  Check(data, size, 2);
  return 0;
}
