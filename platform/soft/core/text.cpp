// Code page 932 text through the host's converter, with Windows' best-fit characters where it has
// none. The program's literals are converted once and kept.
#include "platform/text.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/host/cp932.h"

namespace {

// Length of the UTF-8 sequence that starts with `lead`, 1 for a stray byte.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The code point of a complete UTF-8 sequence, or -1.
long DecodeUtf8(const unsigned char* s, std::size_t n) {
  if (n == 1) return s[0] < 0x80 ? s[0] : -1;
  long cp = s[0] & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  return cp;
}

// Characters outside the code page that Windows still writes with the nearest one it has.
const char* BestFit(long cp) {
  switch (cp) {
    case 0x00A5:
      return "\x5C";  // YEN SIGN: the code page's 0x5C
    case 0x203E:
      return "\x7E";  // OVERLINE
    default:
      return nullptr;
  }
}

std::string ToCp932(const char* utf8) {
  thread_local host::Cp932Converter converter(host::Cp932Direction::kFromUtf8);
  std::string out;
  const char* in = utf8;
  std::size_t left = std::strlen(utf8);
  while (left > 0) {
    if (converter.ok() && converter.Convert(in, left, out)) break;
    // Not convertible here: the nearest Windows character, or '?' as Windows writes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    std::size_t n = Utf8Length(bytes[0]);
    if (n > left) n = left;
    const long cp = DecodeUtf8(bytes, n);
    if (const char* fit = BestFit(cp)) {
      out += fit;
    } else if (n == 1 && cp >= 0) {
      out += static_cast<char>(cp);
    } else {
      out += '?';
    }
    in += n;
    left -= n;
  }
  return out;
}

struct Literal {
  std::string utf8;
  std::string cp932;
};

struct LiteralCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<Literal>> by_content;  // never shrinks
  std::unordered_map<const char*, const Literal*> by_pointer;
};

LiteralCache& Cache() {
  static LiteralCache cache;
  return cache;
}

}  // namespace

const char* Cp932(const char* utf8) {
  if (utf8 == nullptr) return nullptr;
  LiteralCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  // The pointer finds the entry fast; the content check keeps a reused buffer from a stale answer.
  if (auto it = cache.by_pointer.find(utf8);
      it != cache.by_pointer.end() && it->second->utf8 == utf8)
    return it->second->cp932.c_str();
  std::string content = utf8;
  auto& entry = cache.by_content[content];
  if (!entry) entry = std::make_unique<Literal>(Literal{content, ToCp932(utf8)});
  cache.by_pointer[utf8] = entry.get();
  return entry->cp932.c_str();
}

std::string Cp932ToUtf8(std::string_view cp932) {
  thread_local host::Cp932Converter converter(host::Cp932Direction::kToUtf8);
  std::string out;
  const char* in = cp932.data();
  std::size_t left = cp932.size();
  while (left > 0) {
    if (converter.ok() && converter.Convert(in, left, out)) break;
    // A byte the code page does not define (or a lead byte without its trail): U+FFFD.
    const auto byte = static_cast<unsigned char>(*in);
    if (!converter.ok() && byte < 0x80)
      out += static_cast<char>(byte);
    else
      out += "\xEF\xBF\xBD";
    ++in;
    --left;
  }
  return out;
}
