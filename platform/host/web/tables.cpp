// Reading the build-time tables: the whole file, then bounded little-endian fields.
#include "platform/host/web/tables.h"

#include <cstdio>
#include <cstring>

namespace host::web {

std::vector<unsigned char> ReadWholeFile(const char* path) {
  std::vector<unsigned char> bytes;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return bytes;
  unsigned char buffer[1 << 14];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// The array of nine is a literal of eight characters and its closing zero, which is not compared.
// memcmp is needed because a magic may itself hold a zero byte, as those of the glyph tables do.
bool TableReader::Magic(const char (&magic)[9]) {
  const unsigned char* p = nullptr;
  return Bytes(8, p) && std::memcmp(p, magic, 8) == 0;
}

bool TableReader::U32(std::uint32_t& out) {
  const unsigned char* p = nullptr;
  if (!Bytes(4, p)) return false;
  out = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return true;
}

bool TableReader::I16(int& out) {
  const unsigned char* p = nullptr;
  if (!Bytes(2, p)) return false;
  // The cast brings back the sign: bytes FE FF make 0xFFFE, which becomes -2.
  out = static_cast<std::int16_t>(p[0] | p[1] << 8);
  return true;
}

bool TableReader::Bytes(std::size_t n, const unsigned char*& out) {
  // Subtracting keeps a huge n from wrapping a sum; at_ never passes the size.
  if (bytes_.size() - at_ < n) return false;
  out = bytes_.data() + at_;
  at_ += n;
  return true;
}

}  // namespace host::web
