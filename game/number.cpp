// ReadDecimal: one decimal number from a score file, a character at a time, refused when out of
// the 32-bit range.
#include "game/number.h"

namespace {

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool ReadDecimal(std::FILE* file, int width, std::int32_t& out) {
  int c = std::fgetc(file);
  while (IsSpace(c)) c = std::fgetc(file);
  int taken = 0;
  const auto room = [&] { return width == kNoWidth || taken < width; };
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    ++taken;
    c = room() ? std::fgetc(file) : EOF;
  }
  // Up to 2^31, the size of the most negative number; beyond it the number is out of range.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t value = 0;
  bool digits = false;
  bool too_big = false;
  while (room() && c >= '0' && c <= '9') {
    digits = true;
    value = value * 10 + (c - '0');
    if (value > kLimit) {
      too_big = true;
      value = kLimit + 1;  // stays out of range, whatever digits follow
    }
    ++taken;
    c = room() ? std::fgetc(file) : EOF;
  }
  if (c != EOF) std::ungetc(c, file);
  if (!digits || too_big) return false;
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}
