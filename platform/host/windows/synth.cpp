// The music on Windows: Windows' own General MIDI synthesiser (the MIDI mapper, the Microsoft GS
// Wavetable Synth on every Windows), driven by our sequencer through winmm's MIDI output. Each
// message goes out when the audio thread reaches it, so it is late by at most one audio block.
#include "platform/host/synth.h"

#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

#include "platform/host/windows/midi_out.h"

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

// Windows' synthesiser has its own sounds: a SoundFont is not used.
SynthChoice ChooseSynth(const std::string& soundfont, bool, int) {
  SynthChoice choice;
  if (!soundfont.empty())
    choice.debug_lines.push_back(
        "Music: the Windows MIDI output has sounds of its own; no SoundFont is loaded\n");
  HMIDIOUT out = nullptr;
  if (midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
    choice.debug_lines.push_back("Music: cannot open the Windows MIDI output, music is silent\n");
    return choice;
  }
  choice.synth = std::make_unique<MidiOutSynth>(std::make_unique<WinmmDevice>(out));
  return choice;
}

// winmm prints nothing of its own.
std::vector<std::string> TakeLibraryMessages() { return {}; }

}  // namespace host
