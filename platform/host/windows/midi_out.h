// Music through a MIDI output device in place of a synthesiser: the sequencer's messages go to the
// device as the audio thread reaches them, each stamped with its frame. Windows plays them on
// winmm's MIDI output; the tests record them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/synth.h"

namespace host {

// One MIDI output. `message` is packed as midiOutShortMsg takes it: status | data1 << 8 |
// data2 << 16. `frame` counts 48,000 Hz frames from the output's start.
class MidiOutDevice {
 public:
  virtual ~MidiOutDevice() = default;
  virtual void Short(std::int64_t frame, std::uint32_t message) = 0;
};

std::uint32_t PackShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

// Stands where a synthesiser stands in the music port: it counts the frames the port renders, so
// each message goes out at the time the sequencer placed it, and it adds no samples to the mix.
// The player's music volume, which the mixer cannot put on samples that are not there, goes out
// as the channels' volumes: General MIDI's channel volume is heard as its square (40 log10 of
// the fraction, in dB), so each channel's volume times the square root of the mixer's gain gives
// the same level curve as the mixer's.
class MidiOutSynth final : public Synth {
 public:
  explicit MidiOutSynth(std::unique_ptr<MidiOutDevice> device);

  void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
  void RenderAdd(float*, int frames) override {
    if (frames > 0) frame_ += frames;
  }
  void SetGain(float gain) override;

 private:
  static constexpr int kChannels = 16;
  // Sends channel `channel`'s volume at the player's level, unless the device has it already.
  void SendVolume(int channel);

  std::unique_ptr<MidiOutDevice> device_;
  std::int64_t frame_ = 0;
  float level_ = 1.0f;                // the square root of the mixer's gain, 0 to 1
  std::uint8_t wanted_[kChannels];    // each channel's volume as the music sets it
  int sent_[kChannels];               // what the device has; General MIDI starts at 100
};

}  // namespace host
