// The 8-bit BMP and RIFF WAVE encoders of the asset generator, and writing a file whole.
#include "files.h"

#include <cstdio>

namespace assetgen {

namespace {
// Builds complete BMP and WAVE files in memory, then saves them in one write. Multi-byte fields go
// out low byte first through Put16 and Put32, so the result does not depend on the host's byte
// order. Headers come before the data, so each encoder works out its sizes first.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

Bytes EncodeBmp(const IndexedImage& image, const Palette& palette) {
  // A width of 5 gives a stride of 8.
  const uint32_t stride = (image.width + 3) & ~3u;  // rows padded to 4 bytes
  const uint32_t offset = 14 + 40 + 256 * 4;
  const uint32_t data_size = stride * image.height;
  Bytes b;
  b.reserve(offset + data_size);
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + data_size);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, image.width);
  Put32(b, image.height);  // positive: bottom-up rows
  Put16(b, 1);
  Put16(b, 8);
  Put32(b, 0);  // BI_RGB
  Put32(b, data_size);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, 256);
  Put32(b, 0);
  for (const Colour8& c : palette) {
    // Table entries are stored blue, green, red and a zero byte.
    b.push_back(c.b);
    b.push_back(c.g);
    b.push_back(c.r);
    b.push_back(0);
  }
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) b.push_back(image.At(x, y));
    for (uint32_t x = image.width; x < stride; ++x) b.push_back(0);
  }
  return b;
}

Bytes EncodeWav(const std::vector<int16_t>& samples, int rate) {
  const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
  Bytes b;
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes.
  Put32(b, 4 + 8 + 16 + 8 + data_size);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, rate);
  Put32(b, rate * 2);
  Put16(b, 2);
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, data_size);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; buffered data may
  // also fail only here.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace assetgen
