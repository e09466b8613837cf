// Stepping over byte-order marks at the start of a text stream, and reading UTF-16 as UTF-8.
#include "platform/soft/core/byte_order_mark.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/memory_stream.h"
#include "platform/host/utf8.h"

namespace soft {
namespace {

// Larger than any score file; a bigger one is read as it is (and holds no number the game reads).
constexpr std::size_t kMaxUtf16Bytes = 64 * 1024;

// UTF-16 after its mark, as UTF-8; a lone surrogate becomes U+FFFD, further marks are dropped.
std::string Utf16ToUtf8(const std::string& bytes, bool big_endian) {
  std::string out;
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<std::uint32_t>(big_endian ? a << 8 | b : b << 8 | a);
  };
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = unit(i);
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    if (code != 0xFEFF) host::AppendUtf8(static_cast<char32_t>(code), out);
  }
  return out;
}

// The texts read from memory: each must outlive its stream, and the game closes a score file at
// once, so they are kept (a few bytes, and only until the game first writes the file anew).
std::vector<std::unique_ptr<std::string>>& KeptTexts() {
  static auto* kept = new std::vector<std::unique_ptr<std::string>>;
  return *kept;
}

}  // namespace

std::FILE* SkipByteOrderMarks(std::FILE* file) {
  if (file == nullptr || std::ftell(file) != 0) return file;
  long past = 0;
  unsigned char head[3] = {};
  std::size_t n = 0;
  while ((n = std::fread(head, 1, sizeof head, file)) == 3 && head[0] == 0xEF && head[1] == 0xBB &&
         head[2] == 0xBF)
    past += 3;
  const bool little = n >= 2 && head[0] == 0xFF && head[1] == 0xFE;
  const bool big = n >= 2 && head[0] == 0xFE && head[1] == 0xFF;
  if (past == 0 && (little || big)) {
    std::string bytes;
    char chunk[4096];
    std::fseek(file, 0, SEEK_SET);
    std::size_t got = 0;
    while (bytes.size() <= kMaxUtf16Bytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
      bytes.append(chunk, got);
    if (!std::ferror(file) && bytes.size() <= kMaxUtf16Bytes) {
      auto text = std::make_unique<std::string>(Utf16ToUtf8(bytes, big));
      if (std::FILE* memory = host::OpenMemoryStream(*text)) {
        KeptTexts().push_back(std::move(text));
        std::fclose(file);
        return memory;
      }
    }
    std::clearerr(file);
  }
  std::fseek(file, past, SEEK_SET);
  return file;
}

}  // namespace soft
