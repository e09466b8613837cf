// Audio on the virtual clock: the mixer is pulled as flips and sleeps pass, and can be captured.
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/headless/headless.h"
#include "platform/headless/state.h"
#include "platform/host/open_file.h"
#include "platform/soft/mixer.h"

namespace headless {
namespace detail {

// Turns virtual time into sound: the backend's Present and Sleep call PullAudio with the frames
// that time is worth, and it draws them from the mixer in chunks of at most 4800, so 10000 frames
// go as 4800, 4800 and 400. While capturing is set, the samples are also clamped, converted to 16
// bits and appended to the shared state, which CapturedAudio exposes in the form SaveWav takes.
// RenderAudio draws on the same mixer but bypasses the capture.
void PullAudio(std::int64_t frames) {
  constexpr std::int64_t kChunk = 4800;
  float buffer[kChunk * soft::kMixChannels];
  auto& state = GetState();
  while (frames > 0) {
    const std::int64_t n = frames < kChunk ? frames : kChunk;
    soft::Mixer::Instance().Render(buffer, static_cast<int>(n));
    if (state.capturing) {
      for (std::int64_t i = 0; i < n * soft::kMixChannels; ++i) {
        float v = buffer[i];
        v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        // NaN fails both comparisons of the clamp and arrives here unchanged; lrint has no defined
        // result for it, so it becomes silence first.
        if (std::isnan(v)) v = 0.0f;
        state.captured.push_back(static_cast<std::int16_t>(std::lrint(v * 32767.0f)));
      }
    }
    frames -= n;
  }
}

}  // namespace detail

void StartAudioCapture() {
  auto& state = detail::GetState();
  state.capturing = true;
  state.captured.clear();
}

// Refers to the live buffer: later pulls extend it and StartAudioCapture empties it.
const std::vector<std::int16_t>& CapturedAudio() { return detail::GetState().captured; }

namespace {

// Lowest byte first whatever the host's byte order: 0x1234 in 2 bytes is written as 34 12.
void PutLe(std::FILE* file, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

bool SaveWav(const std::string& path, const std::vector<std::int16_t>& stereo) {
  const std::uint64_t data_bytes = static_cast<std::uint64_t>(stereo.size()) * 2;
  // The RIFF size field counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the
  // data header make the 36.
  if (data_bytes > 0xFFFFFFFFull - 36) return false;  // past what RIFF can say
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::OpenFile(path, "wb"), &std::fclose);
  if (!file) return false;
  std::FILE* f = file.get();
  const auto data_size = static_cast<std::uint32_t>(data_bytes);
  std::fwrite("RIFF", 1, 4, f);
  PutLe(f, 36 + data_size, 4);
  std::fwrite("WAVEfmt ", 1, 8, f);
  PutLe(f, 16, 4);  // fmt chunk size
  PutLe(f, 1, 2);   // PCM
  PutLe(f, soft::kMixChannels, 2);
  PutLe(f, soft::kMixRate, 4);
  PutLe(f, soft::kMixRate * soft::kMixChannels * 2, 4);  // bytes per second
  PutLe(f, soft::kMixChannels * 2, 2);                   // block align
  PutLe(f, 16, 2);                                       // bits per sample
  std::fwrite("data", 1, 4, f);
  PutLe(f, data_size, 4);
  for (std::int16_t sample : stereo) PutLe(f, static_cast<std::uint16_t>(sample), 2);
  // The single writes go unchecked; the flush forces out buffered bytes, and ferror remembers an
  // earlier failure.
  return std::fflush(f) == 0 && !std::ferror(f);
}

std::vector<float> RenderAudio(int frames) {
  if (frames <= 0) return {};
  std::vector<float> out(static_cast<std::size_t>(frames) * soft::kMixChannels);
  soft::Mixer::Instance().Render(out.data(), frames);
  return out;
}

}  // namespace headless
