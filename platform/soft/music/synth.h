// The synthesiser: FluidSynth with a General MIDI SoundFont, rendering at the mixer's rate.
// Used only on the audio thread once it is made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/soft/music/song.h"

namespace soft::music {

class Synth {
 public:
  // Null when FluidSynth cannot start or the SoundFont cannot be loaded.
  static std::unique_ptr<Synth> Open(const std::string& soundfont_path);
  ~Synth();
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  void Send(const MidiMessage& message);
  // Adds `frames` interleaved stereo frames into `out`.
  void RenderAdd(float* out, int frames);

 private:
  struct Handles;
  explicit Synth(std::unique_ptr<Handles> handles);
  std::unique_ptr<Handles> handles_;
  std::vector<float> scratch_;
};

}  // namespace soft::music
