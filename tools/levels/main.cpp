// karuneo-levels: the peak and RMS level, in dBFS, of each music piece and sound effect as the
// mixer delivers it. A piece is one whole pass of its loop through the sequencer and the
// synthesiser; an effect is one play of the wave from start to end.
//
//   karuneo-levels [--soundfont PATH] FILE.mid|FILE.wav...
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/soft/mixer.h"
#include "platform/soft/music/midi_reader.h"
#include "platform/soft/music/port.h"
#include "platform/soft/sound/resampler.h"
#include "platform/sound.h"

namespace {

constexpr int kBlock = 800;  // one frame's worth, as the game pulls it

// Running totals over mixer output. `samples` counts single channel values, not frames, so a
// length in seconds has to divide by the channel count as well as the rate. RMS is left to the
// caller, since only the sum of squares can be added up block by block.
struct Level {
  double peak = 0.0;
  double sum_of_squares = 0.0;
  std::int64_t samples = 0;
  void Add(const float* out, int count) {
    for (int i = 0; i < count; ++i) {
      const double v = out[i];
      peak = std::max(peak, std::fabs(v));
      sum_of_squares += v * v;
    }
    samples += count;
  }
};

// Pulls `frames` frames from the mixer, a game frame's worth at a time.
Level Render(std::int64_t frames) {
  Level level;
  std::vector<float> out(kBlock * soft::kMixChannels);
  for (std::int64_t done = 0; done < frames; done += kBlock) {
    const int n = static_cast<int>(std::min<std::int64_t>(kBlock, frames - done));
    soft::Mixer::Instance().Render(out.data(), n);
    level.Add(out.data(), n * soft::kMixChannels);
  }
  return level;
}

// Full scale 1.0 gives 0 dB and 0.5 about -6.0. Silence has no logarithm and becomes minus
// infinity.
double Dbfs(double value) { return value > 0.0 ? 20.0 * std::log10(value) : -INFINITY; }

// Empty only when the file cannot be opened; a file of no bytes gives an empty vector, which the
// parsers have to refuse.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian read of up to four bytes, highest first: 44 AC gives 0xAC, then 0xAC44, which is
// 44100. It checks no bounds, so the caller must know that the bytes exist.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// The "fmt " and "data" chunks of a PCM wave; every read stays inside the file.
bool ParseWave(const std::vector<std::uint8_t>& b, WAVEFORMATEX& format,
               std::vector<std::uint8_t>& data) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  bool have_format = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    // The loop condition keeps `body` within the file, so this subtraction cannot wrap, whereas
    // adding a huge `size` to `body` could.
    if (size > b.size() - body) return false;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      format = {};
      format.wFormatTag = static_cast<WORD>(Le(b, body, 2));
      format.nChannels = static_cast<WORD>(Le(b, body + 2, 2));
      format.nSamplesPerSec = Le(b, body + 4, 4);
      format.nAvgBytesPerSec = Le(b, body + 8, 4);
      format.nBlockAlign = static_cast<WORD>(Le(b, body + 12, 2));
      format.wBitsPerSample = static_cast<WORD>(Le(b, body + 14, 2));
      // A data chunk counts only after this; one that comes before the format is stepped over.
      have_format = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && have_format) {
      data.assign(b.begin() + static_cast<std::ptrdiff_t>(body),
                  b.begin() + static_cast<std::ptrdiff_t>(body + size));
      return true;
    }
    // Chunks are padded to an even length that `size` leaves out: a body at 20 with 5 bytes puts
    // the next chunk at 26.
    at = body + size + (size & 1);
  }
  return false;
}

std::optional<Level> MeasurePiece(const std::vector<std::uint8_t>& bytes,
                                  const std::string& soundfont) {
  std::optional<soft::music::Song> song = soft::music::ReadStandardMidiFile(bytes);
  if (!song) return std::nullopt;
  std::unique_ptr<host::Synth> synth = host::ChooseSynth(soundfont, false, soft::kMixRate).synth;
  if (!synth) return std::nullopt;
  // Taken before the song is moved from on the next line.
  const std::int64_t frames = song->tempo.SampleAt(song->length);
  auto shared = std::make_shared<const soft::music::Song>(std::move(*song));
  soft::music::MusicPort port(std::move(synth));
  soft::Mixer::Instance().Attach(&port, soft::SourceKind::kMusic);
  port.Play({shared, 0, 0, 0, 0});  // one pass, no loop
  const Level level = Render(frames);
  // The port is a local and the mixer outlives it, so it must be detached before returning.
  soft::Mixer::Instance().Detach(&port);
  return level;
}

std::optional<Level> MeasureEffect(const std::vector<std::uint8_t>& bytes) {
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> data;
  // A zero block size would be a division by zero in the frame count below.
  if (!ParseWave(bytes, format, data) || data.empty() || format.nBlockAlign == 0)
    return std::nullopt;
  DirectSound* ds = nullptr;
  if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK) return std::nullopt;
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, static_cast<DWORD>(data.size()), 0, &format};
  DirectSoundBuffer* buffer = nullptr;
  // Stays empty if a step below fails, so that both releases are still reached.
  std::optional<Level> result;
  if (ds->CreateSoundBuffer(&desc, &buffer, nullptr) == DS_OK) {
    void* part = nullptr;
    DWORD part_bytes = 0;
    if (buffer->Lock(0, desc.dwBufferBytes, &part, &part_bytes, nullptr, nullptr, 0) == DS_OK) {
      std::memcpy(part, data.data(), part_bytes);
      buffer->Unlock(part, part_bytes, nullptr, 0);
      buffer->Play(0, 0, 0);
      // Exactly the wave's length at the mixer's rate: no silence after it is counted.
      const std::int64_t frames = soft::MixFrames(data.size() / format.nBlockAlign,
                                                  static_cast<int>(format.nSamplesPerSec));
      result = Render(frames);
    }
    buffer->Release();
  }
  ds->Release();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::string soundfont = "/usr/share/sounds/sf2/default-GM.sf2";
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // As the last argument, without a path, this falls through to the usage error.
    if (arg == "--soundfont" && i + 1 < argc) {
      soundfont = argv[++i];
    } else if (arg.starts_with("-")) {
      std::fputs("usage: karuneo-levels [--soundfont PATH] FILE.mid|FILE.wav...\n", stderr);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  headless::Install();
  int status = 0;
  std::printf("%-24s %9s %10s %9s\n", "file", "seconds", "peak dBFS", "RMS dBFS");
  for (const std::string& path : files) {
    const auto bytes = ReadFile(path);
    const bool midi = path.ends_with(".mid");
    std::optional<Level> level;
    if (bytes) level = midi ? MeasurePiece(*bytes, soundfont) : MeasureEffect(*bytes);
    // An empty measurement is refused too, as the RMS divides by the sample count. The remaining
    // files are still measured, but the exit code stays 1.
    if (!level || level->samples == 0) {
      std::fprintf(stderr, "karuneo-levels: cannot measure %s\n", path.c_str());
      status = 1;
      continue;
    }
    const double seconds =
        static_cast<double>(level->samples) / (soft::kMixRate * soft::kMixChannels);
    const double rms = std::sqrt(level->sum_of_squares / static_cast<double>(level->samples));
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::printf("%-24s %9.2f %10.1f %9.1f\n", name.c_str(), seconds, Dbfs(level->peak), Dbfs(rms));
  }
  return status;
}
