// Code page 932 text in the browser, through the table tools/web-tables made from glibc's iconv,
// so that every byte converts as on the desktop. The program's literals are converted once and
// kept.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/host/web/tables.h"
#include "platform/text.h"

namespace {

struct Tables {
  std::unordered_map<std::uint32_t, std::uint32_t> decode;  // bytes (one or a pair) -> code point
  std::unordered_map<std::uint32_t, std::uint32_t> encode;  // code point -> bytes
  bool single[256] = {};
  bool ok = false;
};

const Tables& TheTables() {
  static const Tables* tables = [] {
    auto* t = new Tables;  // never destroyed: texts are converted up to the very end
    const std::vector<unsigned char> bytes = host::web::ReadWholeFile(host::web::kCp932TablePath);
    host::web::TableReader in(bytes);
    std::uint32_t n = 0;
    bool ok = in.Magic("KCP932\0\1") && in.U32(n);
    for (std::uint32_t i = 0; ok && i < n; ++i) {
      int code = 0;
      std::uint32_t cp = 0;
      ok = in.I16(code) && in.U32(cp);
      code &= 0xFFFF;
      t->decode[code] = cp;
      if (code < 0x100) t->single[code] = true;
    }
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
                   host::web::kCp932TablePath);
    return t;
  }();
  return *tables;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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

// As iconv reads UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool StrictlyValid(long cp, std::size_t n) {
  static constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  return cp >= kLeast[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000);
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
  const Tables& t = TheTables();
  std::string out;
  const auto* in = reinterpret_cast<const unsigned char*>(utf8);
  std::size_t left = std::char_traits<char>::length(utf8);
  while (left > 0) {
    const std::size_t whole = Utf8Length(in[0]);
    const std::size_t n = whole > left ? left : whole;
    const long cp = DecodeUtf8(in, n);
    if (t.ok && n == whole && cp >= 0 && StrictlyValid(cp, n)) {
      if (auto it = t.encode.find(static_cast<std::uint32_t>(cp)); it != t.encode.end()) {
        if (it->second >= 0x100) out += static_cast<char>(it->second >> 8);
        out += static_cast<char>(it->second & 0xFF);
        in += n;
        left -= n;
        continue;
      }
    }
    // Not convertible: the nearest Windows character, or '?' as Windows writes.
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
  const Tables& t = TheTables();
  std::string out;
  const auto* in = reinterpret_cast<const unsigned char*>(cp932.data());
  std::size_t left = cp932.size();
  while (left > 0) {
    const unsigned char byte = in[0];
    if (!t.ok) {
      if (byte < 0x80)
        out += static_cast<char>(byte);
      else
        out += "\xEF\xBF\xBD";
      ++in;
      --left;
      continue;
    }
    if (!t.single[byte] && left >= 2) {
      if (auto it = t.decode.find(static_cast<std::uint32_t>(byte << 8 | in[1]));
          it != t.decode.end()) {
        AppendUtf8(out, it->second);
        in += 2;
        left -= 2;
        continue;
      }
    }
    if (auto it = t.decode.find(byte); t.single[byte] && it != t.decode.end())
      AppendUtf8(out, it->second);
    else
      out += "\xEF\xBF\xBD";  // a byte the code page does not define, or a lead without its trail
    ++in;
    --left;
  }
  return out;
}
