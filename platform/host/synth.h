// The music's synthesiser, rendering at the mixer's rate, and the hooks for its library's
// messages. Used only on the audio thread once it is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Synth {
 public:
  // Null when the synthesiser cannot start or the SoundFont cannot be loaded.
  static std::unique_ptr<Synth> Open(const std::string& soundfont_path, int sample_rate);
  virtual ~Synth() = default;

  // A channel message: status 0x80 to 0xEF and its data bytes.
  virtual void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
  // Adds `frames` interleaved stereo frames into `out` (a synthesiser that plays elsewhere adds
  // nothing).
  virtual void RenderAdd(float* out, int frames) = 0;
};

// The synthesiser's libraries may print on their own, from any thread. Their messages are kept
// (once per process, from the first synthesiser on) until the game thread passes them on.
void RouteLibraryMessages();

// Game thread: the messages kept so far, each one line ending in '\n' ("FluidSynth: ..."), and
// how many more were left out since the last call.
std::vector<std::string> TakeLibraryMessages(std::size_t& left_out);

}  // namespace host
