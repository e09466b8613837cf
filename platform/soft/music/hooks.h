// Hooks of the music platform: which SoundFont the synthesiser loads, and a record of every MIDI
// message the sequencer sends, with its frame, so tests need not listen to the audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soft {

// The SoundFont that the next default port loads. Empty, as at the start: the first one that
// loads of those the host offers (host::ChooseSynth, platform/host/synth.h). A path: that file
// alone; `chosen` marks the player's own choice (--soundfont), and a chosen file that cannot be
// loaded is also told on stderr, not only in debug output.
void SetSoundFontPath(std::string path, bool chosen = false);
std::string SoundFontPath();
bool SoundFontChosen();

struct MidiRecord {
  std::int64_t frame;  // frames at 48,000 Hz since the port was added
  std::uint8_t status;
  std::uint8_t data1;
  std::uint8_t data2;
};

// Starts (afresh) or stops recording; the record is kept until the next start.
void StartMidiRecording();
void StopMidiRecording();
std::vector<MidiRecord> RecordedMidi();

}  // namespace soft
