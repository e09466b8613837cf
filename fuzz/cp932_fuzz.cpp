// Any bytes decode to well-formed UTF-8 without reading past them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace {

bool WellFormedUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte alone gives the length: for E3 81 82 n is 3, and i then moves on by 3.
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Refuses a stray continuation byte, the leads C0 and C1, leads above F4 and a sequence cut
    // short, which also keeps s[i + k] in range.
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!WellFormedUtf8(Cp932ToUtf8(bytes))) std::abort();
  return 0;
}
