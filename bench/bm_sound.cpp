// The effects mixer: what one 10 ms pull of the audio device costs with eight buffers playing,
// and what filling one buffer costs (the conversion to the mixer's rate happens there).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/soft/mixer.h"
#include "platform/sound.h"

namespace {

struct Voice {
  int channels, rate, bits;
};

// Derives the dependent PCM fields: a block holds one sample for every channel, so stereo 16-bit
// at 44,100 Hz gives 2 * 16 / 8 = 4 bytes per block and 176,400 bytes per second.
WAVEFORMATEX PcmFormat(const Voice& v) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(v.channels);
  format.nSamplesPerSec = static_cast<DWORD>(v.rate);
  format.nBlockAlign = static_cast<WORD>(v.channels * v.bits / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  format.wBitsPerSample = static_cast<WORD>(v.bits);
  return format;
}

// Half a second of a tone in the voice's format.
DirectSoundBuffer* MakeBuffer(DirectSound* ds, const Voice& v) {
  const WAVEFORMATEX format = PcmFormat(v);
  // Integer division drops the odd half frame: 11,025 Hz gives 5,512 frames.
  const DWORD frames = static_cast<DWORD>(v.rate / 2);
  DSBUFFERDESC desc{36, DSBCAPS_STATIC, frames * format.nBlockAlign, 0, &format};
  DirectSoundBuffer* buffer = nullptr;
  if (ds->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return nullptr;
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0;
  DWORD bytes2 = 0;
  // The lock runs from offset 0 over the whole buffer, so it does not wrap and the fill below
  // writes through the first part alone.
  buffer->Lock(0, desc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0);
  auto* bytes = static_cast<std::uint8_t*>(part1);
  // Counts samples, not frames, so in stereo neighbouring values of the sine go to left and right
  // in turn.
  for (DWORD i = 0; i < frames * v.channels; ++i) {
    const double s = 0.2 * std::sin(i * 0.05);
    if (v.bits == 8) {
      // 8-bit PCM is unsigned with silence at 128, so the 0.2 amplitude spans 103 to 153; the
      // signed 16-bit branch spans -6553 to 6553.
      bytes[i] = static_cast<std::uint8_t>(128 + std::lround(127 * s));
    } else {
      const auto value = static_cast<std::int16_t>(std::lround(32767 * s));
      std::memcpy(bytes + 2 * i, &value, 2);
    }
  }
  buffer->Unlock(part1, bytes1, part2, bytes2);
  return buffer;
}

void BM_MixEffects(benchmark::State& state) {
  headless::Install();
  DirectSound* ds = nullptr;
  DirectSoundCreate(nullptr, &ds, nullptr);
  const Voice voices[8] = {{1, 11025, 8},  {1, 11025, 16}, {2, 11025, 8}, {1, 22050, 16},
                           {2, 22050, 16}, {2, 22050, 8},  {1, 44100, 8}, {2, 44100, 16}};
  std::vector<DirectSoundBuffer*> buffers;
  for (const Voice& v : voices) {
    DirectSoundBuffer* buffer = MakeBuffer(ds, v);
    // Looping keeps all eight voices sounding: a half-second buffer would otherwise run out after
    // 50 pulls of 10 ms.
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(buffer);
  }
  constexpr int kFrames = 480;  // 10 ms
  std::vector<float> out(kFrames * soft::kMixChannels);
  for (auto _ : state) {
    soft::Mixer::Instance().Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  for (DirectSoundBuffer* buffer : buffers) buffer->Release();
  ds->Release();
}
BENCHMARK(BM_MixEffects);

// Load-time cost: filling half a second of 22,050 Hz mono 16-bit, converted to 48,000 Hz.
void BM_FillEffectBuffer(benchmark::State& state) {
  headless::Install();
  DirectSound* ds = nullptr;
  DirectSoundCreate(nullptr, &ds, nullptr);
  // Creation and release are timed along with the fill; releasing in the loop keeps one buffer
  // alive at a time.
  for (auto _ : state) {
    DirectSoundBuffer* buffer = MakeBuffer(ds, {1, 22050, 16});
    buffer->Release();
  }
  ds->Release();
}
BENCHMARK(BM_FillEffectBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
