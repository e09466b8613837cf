// The audio device: pulls the software mixer at 48,000 Hz stereo. Without a device a silent sink
// pulls it on a steady clock instead, so playing buffers still run out in time.
#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace platform::sdl {

// At most this many frames per device buffer (about 10.7 ms at 48 kHz).
constexpr int kAudioBufferFrames = 512;

class AudioOut {
 public:
  ~AudioOut() { Close(); }

  // Opens the device, or the silent sink when none opens (saying so in one line on stderr).
  // Does nothing when already open. The sound library's own messages go to `note` (debug
  // output), from any thread, until Close.
  void Open(std::function<void(const std::string&)> note = {});
  void Close();

  bool has_device() const { return device_ != 0; }
  bool has_sink() const { return sink_.joinable(); }

 private:
  void RunSink();

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::thread sink_;
  std::atomic<bool> sink_stop_{false};
};

}  // namespace platform::sdl
