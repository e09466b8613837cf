// The browser's code page 932 conversion (a table made at build time) against glibc's iconv, the
// Linux host's: every single byte, every two-byte sequence, every code point as UTF-8 and the
// malformed UTF-8 that matters give the same output, the same success and stop at the same byte.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/host/cp932.h"

namespace {

struct Result {
  bool ok;
  std::size_t consumed;
  std::string out;
  bool operator==(const Result& o) const {
    return ok == o.ok && consumed == o.consumed && out == o.out;
  }
};

// The Linux host's loop, on a fresh descriptor.
Result ByIconv(const char* to, const char* from, const std::string& input) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  Result r{true, 0, ""};
  char* in = const_cast<char*>(input.data());
  std::size_t left = input.size();
  while (left > 0) {
    char buffer[256];
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t n = iconv(cd, &in, &left, &out, &out_left);
    r.out.append(buffer, static_cast<std::size_t>(out - buffer));
    if (n == static_cast<std::size_t>(-1) && errno != E2BIG) {
      r.ok = false;
      break;
    }
  }
  r.consumed = input.size() - left;
  iconv_close(cd);
  return r;
}

Result ByTable(host::Cp932Direction direction, const std::string& input) {
  host::Cp932Converter converter(direction);
  EXPECT_TRUE(converter.ok());
  Result r{true, 0, ""};
  const char* in = input.data();
  std::size_t left = input.size();
  r.ok = converter.Convert(in, left, r.out);
  r.consumed = input.size() - left;
  return r;
}

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(WebCp932TableTest, DecodesEveryByteAndPairAsIconv) {
  int checked = 0;
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(ByTable(host::Cp932Direction::kToUtf8, one), ByIconv("UTF-8", "CP932", one))
        << "byte " << a;
    ++checked;
    if (a < 0x80) continue;
    for (int b = 0; b < 256; ++b) {
      // The pair, and the pair followed by an ASCII byte (where the conversion goes on).
      for (const std::string& s : {std::string{static_cast<char>(a), static_cast<char>(b)},
                                   std::string{static_cast<char>(a), static_cast<char>(b), 'A'}}) {
        ASSERT_EQ(ByTable(host::Cp932Direction::kToUtf8, s), ByIconv("UTF-8", "CP932", s))
            << "bytes " << a << " " << b;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 60000);
}

TEST(WebCp932TableTest, EncodesEveryCodePointAsIconv) {
  for (char32_t cp = 0; cp < 0x30000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    const std::string s = Utf8(cp) + "A";
    ASSERT_EQ(ByTable(host::Cp932Direction::kFromUtf8, s), ByIconv("CP932", "UTF-8", s))
        << "U+" << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(WebCp932TableTest, StopsAtMalformedUtf8AsIconv) {
  const char* cases[] = {
      "\x80",             // a stray continuation byte
      "\xC0\x80",         // overlong NUL
      "\xC1\xBF",         // overlong
      "\xE0\x80\x80",     // overlong
      "\xED\xA0\x80",     // a surrogate
      "\xF4\x90\x80\x80", // past U+10FFFF
      "\xF5\x80\x80\x80", // no such lead
      "\xE3\x81",         // cut short
      "\xE3\x41\x82",     // a lead without its continuation
      "ab\xE3\x81\x82\xFF",
      "\xEF\xBB\xBF" "A", // a byte-order mark
  };
  for (const char* c : cases) {
    const std::string s = c;
    EXPECT_EQ(ByTable(host::Cp932Direction::kFromUtf8, s), ByIconv("CP932", "UTF-8", s))
        << "case " << testing::PrintToString(s);
  }
}

}  // namespace
