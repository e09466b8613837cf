// Wide names to host file names and back (bytes that are not UTF-8 as U+DC80 + byte), and
// MultiByteToWideChar.
#include "platform/soft/music/wide_text.h"

#include <cstring>

#include "platform/host/utf8.h"
#include "platform/music.h"

namespace soft::music {
namespace {

// Expects a code point no higher than U+10FFFF. U+1F600 leaves 0xF600 after the subtraction, which
// splits into 0xD83D and 0xDE00.
void AppendUtf16(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | c >> 10);
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

// A byte that is not part of UTF-8 (always 0x80 or above) as a lone low surrogate, and back.
constexpr char16_t kEscapeBase = 0xDC00;
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

}  // namespace

// Gives nothing for an unpaired surrogate, unless it is a lone low one in the escape range, which
// becomes its raw byte: 0xDCE9 turns back into 0xE9.
std::optional<std::string> Utf16ToHostBytes(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return std::nullopt;
      // The increment consumes the low half, so it is never mistaken for an escape on the next
      // turn.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= kFirstEscape && c <= kLastEscape) {
      out += static_cast<char>(c - kEscapeBase);
      continue;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
    host::AppendUtf8(c, out);
  }
  return out;
}

// Never fails: each byte ends up either in a decoded character or as its own escape.
std::u16string HostBytesToUtf16(std::string_view text) {
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    // A sequence cut short by the end of the text is refused here, before its missing bytes are
    // read.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    if (ok) {
      for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        c = c << 6 | (next & 0x3F);
      }
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // C0 AF decodes to 0x2F, below the two-byte minimum of 0x80, so it is escaped. Accepting it
    // would lose the original bytes on the way back.
    if (ok && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out += static_cast<char16_t>(kEscapeBase + b);
      // Only the lead byte is given up; the bytes after it are tried afresh, so E2 41 gives 0xDCE2
      // and then "A".
      ++i;
      continue;
    }
    AppendUtf16(c, out);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace soft::music

int MultiByteToWideChar(UINT, DWORD, const char* text, int length, WCHAR* out, int out_size) {
  if (text == nullptr || length == 0 || length < -1 || out_size < 0) return 0;
  // With -1 the terminating zero is converted and counted too; an explicit length adds none.
  const std::size_t bytes = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
  const std::u16string wide = soft::music::HostBytesToUtf16(std::string_view(text, bytes));
  const auto needed = static_cast<int>(wide.size());
  if (out_size == 0) return needed;
  // A buffer too small gets nothing written, not a truncated text.
  if (out == nullptr || needed > out_size) return 0;
  std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
  return needed;
}
