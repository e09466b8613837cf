// The tables the browser build reads in place of iconv and FreeType, made at build time by
// tools/web-tables from the desktop's own iconv and font code, and packed into the page's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::web {

// Where the page's file package puts them.
inline constexpr const char kCp932TablePath[] = "/karuneo/cp932.bin";
inline constexpr const char kGlyphTablePath[] = "/karuneo/glyphs.bin";

// The whole file, or empty when it cannot be read.
std::vector<unsigned char> ReadWholeFile(const char* path);

// Little-endian readers that stay inside the bytes there are; false once past the end.
class TableReader {
 public:
  explicit TableReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool Magic(const char (&magic)[9]);
  bool U32(std::uint32_t& out);
  bool I16(int& out);
  bool Bytes(std::size_t n, const unsigned char*& out);

 private:
  const std::vector<unsigned char>& bytes_;
  std::size_t at_ = 0;
};

}  // namespace host::web
