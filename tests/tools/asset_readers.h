// Small bounded readers of the generated files, for the tests: each looks only at the bytes it
// has and gives nothing for a file that is damaged or not of the expected kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assetgen_test {

using Bytes = std::vector<uint8_t>;

std::optional<Bytes> ReadAll(const std::string& path);

struct Rgb8 {
  uint8_t r, g, b;
  bool operator==(const Rgb8&) const = default;
};

struct Bmp {
  uint32_t info_size = 0;
  int width = 0, height = 0;  // height as stored: positive means bottom-up rows
  int bits = 0;
  uint32_t compression = 0;
  std::array<Rgb8, 256> palette{};
  std::vector<uint8_t> pixels;  // top row first
  uint8_t At(int x, int y) const { return pixels[y * width + x]; }
};
// 8-bit uncompressed bitmaps only.
std::optional<Bmp> ParseBmp(const Bytes& b);

struct Wav {
  uint32_t fmt_size = 0;
  int format = 0, channels = 0, rate = 0, byte_rate = 0, align = 0, bits = 0;
  std::vector<int16_t> samples;
};
std::optional<Wav> ParseWav(const Bytes& b);

struct MidiEvent {
  uint32_t tick;
  uint8_t status;  // 0xFF for meta events, 0xF0/0xF7 for system exclusive
  uint8_t meta_type;
  std::vector<uint8_t> data;
};
struct Smf {
  int format = 0, division = 0;
  std::vector<std::vector<MidiEvent>> tracks;
};
std::optional<Smf> ParseSmf(const Bytes& b);

}  // namespace assetgen_test
