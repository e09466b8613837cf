// The music's synthesiser: the one this host plays General MIDI on (Linux and the browser:
// FluidSynth with a SoundFont; Windows: its own MIDI output). Chosen once by the performance
// (platform/soft/music/performance.cpp), then used only on the audio thread (soft/music/port.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Synth {
 public:
  virtual ~Synth() = default;

  // A channel message: status 0x80 to 0xEF and its data bytes.
  virtual void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
  // Adds `frames` interleaved stereo frames into `out` (a synthesiser that plays elsewhere adds
  // nothing).
  virtual void RenderAdd(float* out, int frames) = 0;
  // The gain the mixer puts on this synthesiser's samples (the player's music volume; 1: as
  // rendered). One that renders into the mix has nothing to do; one that plays elsewhere, with
  // no samples to scale, plays at that level itself.
  virtual void SetGain(float /*gain*/) {}
};

struct SynthChoice {
  std::unique_ptr<Synth> synth;          // null: the music is silent; the game plays the same
  std::vector<std::string> debug_lines;  // what the choice said on the way, each ending in '\n'
  std::string player_line;  // for stderr, when what the player named cannot be had; else empty
};

// The synthesiser at `sample_rate`. `soundfont`: a SoundFont named by the player (`chosen`) or a
// test; empty: this host's own choice.
SynthChoice ChooseSynth(const std::string& soundfont, bool chosen, int sample_rate);

// Game thread: what the synthesiser's libraries printed since the last call (they may print on
// their own, from any thread), each one line ending in '\n' ("FluidSynth: ..."), the last saying
// how many more were left out when there were too many.
std::vector<std::string> TakeLibraryMessages();

}  // namespace host
