// Wave fixtures for the sound tests: RIFF images built byte by byte, tones, and a scratch
// directory that becomes the working directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "tests/support/temp_dir.h"

namespace sound_test {

using Bytes = std::vector<std::uint8_t>;

void PutLe(Bytes& out, std::uint32_t value, int bytes);

// A chunk: identifier, data, and the size its header claims (the data's size unless given).
struct Chunk {
  std::string id;
  Bytes data;
  std::int64_t claimed_size = -1;
};

// The 16 PCM bytes of a "fmt " chunk (cut to `length` bytes when asked).
Bytes FmtData(int channels, int rate, int bits, std::size_t length = 16);

// "RIFF", length (the true one unless given), form, then the chunks, each padded to even length.
Bytes Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE",
           std::int64_t claimed_length = -1);

// A plain PCM wave of the given format and samples.
Bytes Wave(int channels, int rate, int bits, const Bytes& samples);

// `seconds` of a sine of `frequency` Hz at `amplitude` (0..1), every channel alike.
Bytes Sine(int channels, int rate, int bits, double frequency, double seconds, double amplitude);

// The image copied into a heap block of exactly its size, so that any read past it is caught.
struct ExactImage {
  explicit ExactImage(const Bytes& bytes);
  const BYTE* data() const { return block.get(); }
  DWORD size() const { return static_cast<DWORD>(length); }
  std::unique_ptr<BYTE[]> block;
  std::size_t length;
};

// A fresh directory with a wave\ folder, made the working directory for the test's life.
class ScratchDir {
 public:
  ScratchDir();
  void Write(const std::string& relative, const Bytes& bytes) const;

 private:
  test_support::TempDir dir_{"karuneo-sound"};
  test_support::WorkingDir in_dir_{dir_.path()};
};

// Code page 932 bytes of a UTF-8 text, as a string to compare debug lines with.
std::string Cp(const char* utf8);

// Amplitude of the frequency `frequency` in `samples` (one channel, taken every `stride` values).
double ToneLevel(const std::vector<float>& samples, int stride, double frequency, int rate);

}  // namespace sound_test
