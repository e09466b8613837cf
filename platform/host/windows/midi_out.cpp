// Packing the sequencer's messages for a MIDI output device.
#include "platform/host/windows/midi_out.h"

#include <algorithm>
#include <cmath>

namespace host {

std::uint32_t PackShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  // Program change and channel pressure have one data byte; the second must go out as zero.
  const int kind = status & 0xF0;
  const std::uint32_t second = kind == 0xC0 || kind == 0xD0 ? 0 : (data2 & 0x7Fu);
  return status | (data1 & 0x7Fu) << 8 | second << 16;
}

namespace {

constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kChannelVolume = 7;
constexpr std::uint8_t kDefaultVolume = 100;  // General MIDI's at power-on and reset

}  // namespace

MidiOutSynth::MidiOutSynth(std::unique_ptr<MidiOutDevice> device) : device_(std::move(device)) {
  std::fill(std::begin(wanted_), std::end(wanted_), kDefaultVolume);
  std::fill(std::begin(sent_), std::end(sent_), kDefaultVolume);
}

void MidiOutSynth::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  if ((status & 0xF0) == kControlChange && (data1 & 0x7F) == kChannelVolume) {
    const int channel = status & 0x0F;
    wanted_[channel] = data2 & 0x7F;
    sent_[channel] = -1;  // the music's own volume message goes out, scaled
    SendVolume(channel);
    return;
  }
  device_->Short(frame_, PackShortMessage(status, data1, data2));
}

void MidiOutSynth::SetGain(float gain) {
  const float level = gain > 0.0f ? std::sqrt(std::min(gain, 1.0f)) : 0.0f;  // NaN: silence
  if (level == level_) return;
  level_ = level;
  for (int channel = 0; channel < kChannels; ++channel) SendVolume(channel);
}

void MidiOutSynth::SendVolume(int channel) {
  const int volume = static_cast<int>(std::lround(wanted_[channel] * level_));
  if (volume == sent_[channel]) return;
  sent_[channel] = volume;
  device_->Short(frame_, PackShortMessage(static_cast<std::uint8_t>(kControlChange | channel),
                                          kChannelVolume, static_cast<std::uint8_t>(volume)));
}

}  // namespace host
