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
  // The gain the mixer now puts on this source's samples: told when the source is attached and
  // whenever its kind's gain changes, under the mixer's lock. Only a source that plays elsewhere
  // (a MIDI output) has a use for it.
  virtual void GainChanged(float /*gain*/) {}
};

// What a source is, for the player's volumes: the sound effects or the music.
enum class SourceKind { kSound, kMusic };

class Mixer {
 public:
  static Mixer& Instance();

  // Thread-safe against Render. Attaching a source again only changes its kind.
  void Attach(AudioSource* source, SourceKind kind = SourceKind::kSound);
  void Detach(AudioSource* source);

  // Scales every source of `kind` (at least 0). At 1, the start, its samples are added exactly as
  // rendered; a silenced source still renders, so its buffers and its sequencer keep their time.
  void SetGain(SourceKind kind, float gain);

  // Fills `out` with `frames` mixed stereo frames, each sample of the sum put through Limit.
  void Render(float* out, int frames);

  // The lock the audio thread holds while mixing; the stand-in objects take it for every call
  // that changes what a source plays.
  void Lock();
  void Unlock();
};

// Below this magnitude the mix passes bit for bit (-6 dBFS).
constexpr float kLimitKnee = 0.5f;

// The mixer's limiter on one sample: the identity below kLimitKnee; above it a smooth curve, with
// no corner at the knee, that approaches full scale and never passes it. NaN becomes silence.
float Limit(float sample);

// The player's volumes, 0 to 100 each (outside values are taken as the nearest end). The gain is
// the square of the fraction, so that equal steps sound about equally far apart: 100 leaves the
// level as it is, 50 is -12 dB, 10 is -40 dB and 0 is silence.
float VolumeGain(int percent);
void SetVolumes(int music_percent, int sound_percent);

}  // namespace soft
