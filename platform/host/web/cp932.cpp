// Code page 932 conversion in the browser, through the table tools/web-tables made from glibc's
// iconv at build time, so that every sequence converts (or fails) as on the Linux desktop.
#include "platform/host/cp932.h"

#include <cstdio>
#include <unordered_map>

#include "platform/host/utf8.h"
#include "platform/host/web/tables.h"

namespace host {
namespace {

// Converts text between UTF-8 and code page 932 by looking up each sequence in two maps. The maps
// are read from one table file at the first use and then shared, unchanged, by all converters; a
// converter itself holds only its direction. Convert takes one sequence at a time, appends its
// counterpart and steps past it, and stops at the first one that is malformed, cut short or not in
// the table.
struct Tables {
  std::unordered_map<std::uint32_t, std::uint32_t> decode;  // bytes (one or a pair) -> code point
  std::unordered_map<std::uint32_t, std::uint32_t> encode;  // code point -> bytes
  bool single[256] = {};
  bool ok = false;
};

const Tables& TheTables() {
  // The lambda runs once, at the first call; C++ makes other threads wait for it, and later calls
  // return the same tables.
  static const Tables* tables = [] {
    auto* t = new Tables;  // never destroyed: texts are converted up to the very end
    const std::vector<unsigned char> bytes = web::ReadWholeFile(web::kCp932TablePath);
    web::TableReader in(bytes);
    std::uint32_t n = 0;
    bool ok = in.Magic("KCP932\0\1") && in.U32(n);
    for (std::uint32_t i = 0; ok && i < n; ++i) {
      int code = 0;
      std::uint32_t cp = 0;
      ok = in.I16(code) && in.U32(cp);
      // Keeps the low 16 bits, so that a pair such as 0x82A0 is its own key even if the read
      // extended its sign.
      code &= 0xFFFF;
      t->decode[static_cast<std::uint32_t>(code)] = cp;
      // Lets Convert tell from the first byte alone whether one byte or two make the character.
      if (code < 0x100) t->single[code] = true;
    }
    // The count is read anew for the second list. Once a read has failed, ok stays false and the
    // rest is skipped.
    ok = ok && in.U32(n);
    for (std::uint32_t i = 0; ok && i < n; ++i) {
      std::uint32_t cp = 0;
      int code = 0;
      ok = in.U32(cp) && in.I16(code);
      t->encode[cp] = static_cast<std::uint32_t>(code & 0xFFFF);
    }
    t->ok = ok;
    if (!ok)
      std::fprintf(stderr, "karuneo: cannot read the code page 932 table %s; texts degrade to ASCII\n",
                   web::kCp932TablePath);
    return t;
  }();
  return *tables;
}

// One UTF-8 sequence as iconv reads it: complete, shortest form, no surrogates, at most
// U+10FFFF. Its length, or 0 when it is not one.
std::size_t ReadUtf8(const unsigned char* s, std::size_t left, std::uint32_t& cp) {
  const unsigned char lead = s[0];
  // C0 and C1 could only begin an overlong form, and F5 upward would pass U+10FFFF, so none of
  // them is a lead byte.
  std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  // The mask leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  cp = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (s[i] & 0x3F);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Catches what the lead byte cannot show: E0 80 80 has a good lead but decodes to 0, below the
  // 0x800 that three bytes must reach.
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return n;
}

}  // namespace

struct Cp932Converter::State {
  Cp932Direction direction;
};

Cp932Converter::Cp932Converter(Cp932Direction direction)
    : state_(std::make_unique<State>(State{direction})) {}

Cp932Converter::~Cp932Converter() = default;

bool Cp932Converter::ok() const { return TheTables().ok; }

bool Cp932Converter::Convert(const char*& in, std::size_t& left, std::string& out) {
  const Tables& t = TheTables();
  while (left > 0) {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    std::size_t used = 0;
    if (state_->direction == Cp932Direction::kFromUtf8) {
      std::uint32_t cp = 0;
      used = ReadUtf8(s, left, cp);
      const auto it = used > 0 ? t.encode.find(cp) : t.encode.end();
      if (it == t.encode.end()) return false;
      if (it->second >= 0x100) out += static_cast<char>(it->second >> 8);
      out += static_cast<char>(it->second & 0xFF);
    } else if (t.single[s[0]]) {
      AppendUtf8(static_cast<char32_t>(t.decode.at(s[0])), out);
      used = 1;
    } else {
      const auto it = left >= 2 ? t.decode.find(static_cast<std::uint32_t>(s[0] << 8 | s[1]))
                                : t.decode.end();
      if (it == t.decode.end()) return false;
      AppendUtf8(static_cast<char32_t>(it->second), out);
      used = 2;
    }
    in += used;
    left -= used;
  }
  return true;
}

}  // namespace host
