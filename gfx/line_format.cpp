// The layer's report lines, formatted into fixed-size buffers and cut rather than overrun.
#include "gfx/line_format.h"

#include <cstring>

namespace gfx {

namespace {

// Expands a format into a caller's fixed buffer and cuts what does not fit. FormatLine walks the
// format once and sends literal bytes, numbers and texts through one BoundedWriter, where they all
// end in Put. Put keeps used_ at or below room_, which is size - 1, so Finish, called last, still
// has a byte for the zero.
class BoundedWriter {
 public:
  BoundedWriter(char* out, std::size_t size) : out_(out), room_(size > 0 ? size - 1 : 0) {}

  void Put(const char* bytes, std::size_t count) {
    // With 3 bytes left, a 10-byte piece keeps its first 3 and later pieces add nothing.
    const std::size_t take = count < room_ - used_ ? count : room_ - used_;
    if (take > 0) std::memcpy(out_ + used_, bytes, take);
    used_ += take;
  }
  void PutNumber(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters.
    char digits[12];
    std::size_t n = 0;
    // Work in 64 bits so the most negative value prints too.
    std::int64_t v = value;
    const bool negative = v < 0;
    if (negative) v = -v;
    // Digits come out lowest first: -305 is stored as 503- and reversed below. Testing after the
    // step gives 0 its one digit.
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    if (negative) digits[n++] = '-';
    for (std::size_t i = 0; i < n / 2; ++i) {
      const char t = digits[i];
      digits[i] = digits[n - 1 - i];
      digits[n - 1 - i] = t;
    }
    Put(digits, n);
  }
  std::size_t Finish() {
    out_[used_] = '\0';  // callers guarantee size > 0
    return used_;
  }

 private:
  char* out_;
  std::size_t room_;
  std::size_t used_ = 0;
};

}  // namespace

std::size_t FormatLine(char* out, std::size_t size, const char* format,
                       std::initializer_list<LineArg> args) {
  if (out == nullptr || size == 0) return 0;
  BoundedWriter writer(out, size);
  const LineArg* next = args.begin();
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      writer.Put(p, 1);
      continue;
    }
    // For a '%' that ends the format this reads the closing zero, so the '%' is copied as it
    // stands.
    const char conversion = p[1];
    if (conversion == '%') {
      writer.Put("%", 1);
      ++p;
    } else if (conversion == 'd' || conversion == 's') {
      ++p;
      if (next == args.end()) continue;
      const LineArg& arg = *next++;
      if (conversion == 'd') {
        // A text given to %d prints 0; a number given to %s prints nothing.
        writer.PutNumber(arg.is_text ? 0 : arg.number);
      } else if (arg.is_text && arg.text != nullptr) {
        writer.Put(arg.text, std::strlen(arg.text));
      }
    } else {
      writer.Put(p, 1);  // an unknown conversion is copied as it stands
    }
  }
  return writer.Finish();
}

}  // namespace gfx
