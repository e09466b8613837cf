// The software mixer: every playing sound buffer and the music synthesiser add into one
// 48,000 Hz stereo float stream, which the audio device (or the headless clock) pulls.
#pragma once

namespace soft {

constexpr int kMixRate = 48000;
constexpr int kMixChannels = 2;

// Something that sounds: adds `frames` interleaved stereo frames into `out`. Called on the audio
// thread, under the mixer's lock.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void RenderAdd(float* out, int frames) = 0;
};

class Mixer {
 public:
  static Mixer& Instance();

  // Thread-safe against Render.
  void Attach(AudioSource* source);
  void Detach(AudioSource* source);

  // Fills `out` with `frames` mixed stereo frames, limited to [-1, 1].
  void Render(float* out, int frames);

  // The lock the audio thread holds while mixing; the stand-in objects take it for every call
  // that changes what a source plays.
  void Lock();
  void Unlock();
};

}  // namespace soft
