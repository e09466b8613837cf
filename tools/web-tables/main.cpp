// karuneo-web-tables: writes the tables the browser build reads in place of the desktop's iconv
// and FreeType: code page 932 both ways (from this machine's glibc iconv) and the default font's
// glyphs for every character the code page has (through the desktop's own glyph service).
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/host/default_face.h"

namespace {

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, int v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// The one code point that `bytes` decode to, whole; -1 when iconv refuses them.
long Decode(iconv_t cd, const std::string& bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char32_t out[4];
  char* out_ptr = reinterpret_cast<char*>(out);
  std::size_t out_left = sizeof out;
  if (iconv(cd, &in, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return -1;
  if (in_left != 0 || out_left != sizeof out - sizeof(char32_t)) return -1;
  return static_cast<long>(out[0]);
}

// The code page bytes of one code point; empty when iconv has none.
std::string Encode(iconv_t cd, char32_t cp) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(&cp);
  std::size_t in_left = sizeof cp;
  char out[8];
  char* out_ptr = out;
  std::size_t out_left = sizeof out;
  if (iconv(cd, &in, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return "";
  return std::string(out, static_cast<std::size_t>(out_ptr - out));
}

bool WriteFile(const char* path, const std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: karuneo-web-tables CP932_TABLE GLYPH_TABLE\n");
    return 2;
  }
  iconv_t decode = iconv_open("UTF-32LE", "CP932");
  iconv_t encode = iconv_open("CP932", "UTF-32LE");
  if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "karuneo-web-tables: iconv has no CP932\n");
    return 1;
  }
  // Decoding: every single byte, and every lead/trail pair that is not two singles.
  std::vector<std::pair<int, long>> decoded;
  std::vector<bool> single(256, false);
  for (int b = 0; b < 256; ++b) {
    const long cp = Decode(decode, std::string(1, static_cast<char>(b)));
    if (cp >= 0) {
      decoded.emplace_back(b, cp);
      single[b] = true;
    }
  }
  for (int lead = 0x80; lead < 0x100; ++lead) {
    if (single[lead]) continue;
    for (int trail = 0; trail < 0x100; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const long cp = Decode(decode, std::string(pair, 2));
      if (cp >= 0) decoded.emplace_back(lead << 8 | trail, cp);
    }
  }
  // Encoding: every code point iconv can write (several byte pairs may decode to one of them).
  std::vector<std::pair<char32_t, int>> encoded;
  for (char32_t cp = 0; cp < 0x30000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    const std::string bytes = Encode(encode, cp);
    if (bytes.size() == 1)
      encoded.emplace_back(cp, static_cast<unsigned char>(bytes[0]));
    else if (bytes.size() == 2)
      encoded.emplace_back(
          cp, static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
  }
  std::vector<unsigned char> table = {'K', 'C', 'P', '9', '3', '2', 0, 1};
  Put32(table, static_cast<std::uint32_t>(decoded.size()));
  for (const auto& [bytes, cp] : decoded) {
    Put16(table, bytes);
    Put32(table, static_cast<std::uint32_t>(cp));
  }
  Put32(table, static_cast<std::uint32_t>(encoded.size()));
  for (const auto& [cp, bytes] : encoded) {
    Put32(table, cp);
    Put16(table, bytes);
  }
  if (!WriteFile(argv[1], table)) {
    std::fprintf(stderr, "karuneo-web-tables: cannot write %s\n", argv[1]);
    return 1;
  }

  // Glyphs: what the desktop's glyph service gives for the default font at 16 pixels, for each
  // character of the code page, and the font's missing-glyph box for everything else (asked for
  // by a code point no font has).
  std::string problem;
  std::unique_ptr<host::GlyphFace> face = host::OpenDefaultFace(16, problem);
  if (!face) {
    std::fprintf(stderr, "karuneo-web-tables: cannot load the default font (%s)\n",
                 problem.c_str());
    return 1;
  }
  std::set<char32_t> wanted;
  for (const auto& entry : decoded) wanted.insert(static_cast<char32_t>(entry.second));
  wanted.insert(0xFFFD);
  constexpr char32_t kMissing = 0x10FFFD;  // a private-use point: the box
  std::vector<unsigned char> glyphs = {'K', 'G', 'L', 'Y', 'P', 'H', 0, 2};
  Put32(glyphs, static_cast<std::uint32_t>(face->ascender()));
  Put32(glyphs, static_cast<std::uint32_t>(face->descender()));
  std::vector<std::pair<char32_t, host::Glyph>> rendered;
  wanted.insert(kMissing);
  for (char32_t cp : wanted) {
    host::Glyph g;
    if (face->Render(cp, g)) rendered.emplace_back(cp, std::move(g));
  }
  Put32(glyphs, static_cast<std::uint32_t>(rendered.size()));
  for (const auto& [key, g] : rendered) {
    Put32(glyphs, key);
    Put16(glyphs, g.left);
    Put16(glyphs, g.top);
    Put16(glyphs, g.width);
    Put16(glyphs, g.height);
    Put16(glyphs, g.advance);
    unsigned char bits = 0;
    int n = 0;
    for (std::uint8_t inked : g.mask) {
      bits = static_cast<unsigned char>(bits << 1 | (inked ? 1 : 0));
      if (++n == 8) {
        glyphs.push_back(bits);
        bits = 0;
        n = 0;
      }
    }
    if (n != 0) glyphs.push_back(static_cast<unsigned char>(bits << (8 - n)));
  }
  if (!WriteFile(argv[2], glyphs)) {
    std::fprintf(stderr, "karuneo-web-tables: cannot write %s\n", argv[2]);
    return 1;
  }
  iconv_close(decode);
  iconv_close(encode);
  return 0;
}
