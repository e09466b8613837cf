// Wave fixtures built byte by byte (RIFF chunks, tones) and the scratch folder they are written in.
#include "tests/sound/wave_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/text.h"

namespace sound_test {

namespace fs = std::filesystem;

// Makes wave images in memory, puts them on disk and measures the sound that comes back. Numbers
// go out through PutLe; FmtData and Riff use it to lay out headers, and Wave joins the two into a
// complete image around samples such as those from Sine. Riff can also be given false sizes, for
// tests of the parser. ScratchDir then writes an image below the working directory, and ToneLevel
// works the other way, from rendered floats back to the amplitude of one frequency.
void PutLe(Bytes& out, std::uint32_t value, int bytes) {
  // Lowest byte first: 22050 is 0x5622, so two bytes come out as 0x22, 0x56. At most 4 bytes may
  // be asked for, since shifting a 32-bit value by 32 is undefined.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes FmtData(int channels, int rate, int bits, std::size_t length) {
  Bytes out;
  // Bytes per frame over all channels: 2 channels of 16 bits give 4, and at 44,100 Hz a byte rate
  // of 176,400.
  const int block = channels * bits / 8;
  PutLe(out, 1, 2);
  PutLe(out, static_cast<std::uint32_t>(channels), 2);
  PutLe(out, static_cast<std::uint32_t>(rate), 4);
  PutLe(out, static_cast<std::uint32_t>(rate * block), 4);
  PutLe(out, static_cast<std::uint32_t>(block), 2);
  PutLe(out, static_cast<std::uint32_t>(bits), 2);
  // A length under 16 cuts fields off the end; a longer one adds zero bytes.
  out.resize(length);
  return out;
}

Bytes Riff(const std::vector<Chunk>& chunks, const char* form, std::int64_t claimed_length) {
  Bytes body(form, form + 4);
  for (const Chunk& chunk : chunks) {
    body.insert(body.end(), chunk.id.begin(), chunk.id.end());
    const auto size = chunk.claimed_size >= 0 ? static_cast<std::uint32_t>(chunk.claimed_size)
                                              : static_cast<std::uint32_t>(chunk.data.size());
    PutLe(body, size, 4);
    body.insert(body.end(), chunk.data.begin(), chunk.data.end());
    // The pad follows the real data length, not the claimed one, and is left out of the chunk's
    // size field but counted in the RIFF length.
    if (chunk.data.size() % 2 != 0) body.push_back(0);
  }
  Bytes out = {'R', 'I', 'F', 'F'};
  PutLe(out,
        claimed_length >= 0 ? static_cast<std::uint32_t>(claimed_length)
                            : static_cast<std::uint32_t>(body.size()),
        4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Wave(int channels, int rate, int bits, const Bytes& samples) {
  return Riff({{"fmt ", FmtData(channels, rate, bits)}, {"data", samples}});
}

Bytes Sine(int channels, int rate, int bits, double frequency, double seconds, double amplitude) {
  const double pi = std::acos(-1.0);
  // Halves round away from zero: 0.25 s at 22,050 Hz is 5,512.5 and gives 5,513 frames.
  const auto frames = static_cast<int>(std::lround(seconds * rate));
  Bytes out;
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2 * pi * frequency * i / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit samples are unsigned around 128, so full amplitude spans 1 to 255; 16-bit ones are
        // signed around 0.
        out.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * v)));
      } else {
        PutLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * v))),
              2);
      }
    }
  }
  return out;
}

ExactImage::ExactImage(const Bytes& bytes)
    : block(new BYTE[bytes.empty() ? 1 : bytes.size()]), length(bytes.size()) {
  // An empty vector may hand out a null pointer, which memcpy must not get; the block is then one
  // byte while length stays 0.
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
}

ScratchDir::ScratchDir() {
  EXPECT_TRUE(dir_.ok() && in_dir_.ok()) << "no scratch folder";
  std::error_code ignored;
  fs::create_directories(dir_ / "wave", ignored);
}

void ScratchDir::Write(const std::string& relative, const Bytes& bytes) const {
  std::ofstream out(dir_ / relative, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string Cp(const char* utf8) { return Cp932(utf8); }

double ToneLevel(const std::vector<float>& samples, int stride, double frequency, int rate) {
  const double pi = std::acos(-1.0);
  // Rounds up so that a last partial stride counts: 5 values at stride 2 are read at 0, 2 and 4,
  // which is 3.
  const std::size_t count =
      (samples.size() + static_cast<std::size_t>(stride) - 1) / static_cast<std::size_t>(stride);
  // The window divides by count - 1, which would be zero for a single sample.
  if (count < 2) return 0.0;
  // A Hann window keeps a strong tone from leaking into the bins of a weak one.
  double re = 0;
  double im = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double window = 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(n) / (count - 1));
    const double value = samples[n * static_cast<std::size_t>(stride)] * window;
    const double phase = 2 * pi * frequency * static_cast<double>(n) / rate;
    re += value * std::cos(phase);
    im += value * std::sin(phase);
  }
  // A sine of amplitude A sums to A * count / 2 against its own frequency, and the window halves
  // that again, so a factor of 4 / count gives A back.
  return 4.0 * std::sqrt(re * re + im * im) / static_cast<double>(count);
}

}  // namespace sound_test
