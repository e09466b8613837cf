// The music on Windows: Windows' own General MIDI synthesiser (the MIDI mapper, the Microsoft GS
// Wavetable Synth on every Windows), driven by our sequencer through winmm's MIDI output. Each
// message goes out when the audio thread reaches it, so it is late by at most one audio block.
#include <windows.h>
#include <mmsystem.h>

#include "platform/host/common/midi_out.h"
#include "platform/host/synth.h"

namespace host {
namespace {

class WinmmDevice final : public MidiOutDevice {
 public:
  explicit WinmmDevice(HMIDIOUT out) : out_(out) {}
  ~WinmmDevice() override {
    midiOutReset(out_);  // every note off, so nothing hangs on after the game
    midiOutClose(out_);
  }
  void Short(std::int64_t, std::uint32_t message) override { midiOutShortMsg(out_, message); }

 private:
  HMIDIOUT out_;
};

}  // namespace

// The SoundFont's name is not used: Windows' synthesiser has its own sounds.
std::unique_ptr<Synth> Synth::Open(const std::string&, int) {
  HMIDIOUT out = nullptr;
  if (midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return nullptr;
  return std::make_unique<MidiOutSynth>(std::make_unique<WinmmDevice>(out));
}

// winmm prints nothing of its own.
void RouteLibraryMessages() {}

std::vector<std::string> TakeLibraryMessages(std::size_t& left_out) {
  left_out = 0;
  return {};
}

}  // namespace host
