// The score and progress file reader over any bytes: it stays within them, leaves the field as
// it was when it finds no number in range, and a two-character field holds -9 to 99; also past
// the byte-order marks that text reading skips, and in UTF-16.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "game/number.h"
#include "platform/soft/core/byte_order_mark.h"

namespace {

// `text`: opened as the game opens the files, past the byte-order marks.
void Check(const std::uint8_t* data, std::size_t size, int width, bool text) {
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  if (file == nullptr) return;  // fmemopen refuses an empty buffer on some C libraries
  if (text) file = soft::SkipByteOrderMarks(file);
  constexpr std::int32_t kMark = 0x5A5A5A5A;
  std::int32_t value = kMark;
  const bool read = ReadDecimal(file, width, value);
  std::fclose(file);
  if (!read && value != kMark) std::abort();
  if (read && width == 2 && (value < -9 || value > 99)) std::abort();
  // A mark before a one-digit number never hides it.
  const auto digit = [&](std::size_t at) {
    return at < size && data[at] >= '0' && data[at] <= '9';
  };
  const bool marked_digit =
      size >= 4 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF && digit(3) && !digit(4);
  if (text && marked_digit && !read) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool text : {false, true}) {
    Check(data, size, kNoWidth, text);
    Check(data, size, 2, text);
  }
  return 0;
}
