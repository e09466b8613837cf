// The audio device: SDL's callback pulling the mixer, and the silent sink thread that pulls it on
// a steady clock when no device opens.
#include "platform/sdl/audio.h"

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/sdl/host/sound_library_log.h"
#include "platform/soft/mixer.h"

namespace platform::sdl {
namespace {

void PullMixer(void*, Uint8* stream, int bytes) {
  const int frames = bytes / static_cast<int>(sizeof(float) * soft::kMixChannels);
  soft::Mixer::Instance().Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

void AudioOut::Open(std::function<void(const std::string&)> note) {
  if (device_ != 0 || has_sink()) return;
  // What ALSA says while SDL tries it is for developers; the player gets the one line below.
  host::StartSoundLibraryLog(note ? std::move(note) : [](const std::string&) {});
  const char* failure = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = soft::kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = soft::kMixChannels;
    want.samples = kAudioBufferFrames;
    want.callback = &PullMixer;
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) {
      SDL_PauseAudioDevice(device_, 0);
      return;
    }
  }
  failure = SDL_GetError();
  std::fprintf(stderr, "karuneo: no audio device (%s); playing silently\n", failure);
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  host::StopSoundLibraryLog();
  sink_stop_ = false;
  sink_ = std::thread(&AudioOut::RunSink, this);
}

void AudioOut::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    host::StopSoundLibraryLog();
  }
  if (sink_.joinable()) {
    sink_stop_ = true;
    sink_.join();
  }
}

void AudioOut::RunSink() {
  using Clock = std::chrono::steady_clock;
  std::vector<float> buffer(static_cast<std::size_t>(kAudioBufferFrames) * soft::kMixChannels);
  const Clock::time_point start = Clock::now();
  std::int64_t pulled = 0;
  while (!sink_stop_) {
    // Frames due by now on the 48 kHz clock, pulled in device-sized pieces.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    const std::int64_t due = elapsed * soft::kMixRate / 1'000'000;
    while (pulled + kAudioBufferFrames <= due && !sink_stop_) {
      soft::Mixer::Instance().Render(buffer.data(), kAudioBufferFrames);
      pulled += kAudioBufferFrames;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace platform::sdl
