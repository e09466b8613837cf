// Packing the sequencer's messages for a MIDI output device.
#include "platform/host/common/midi_out.h"

namespace host {

std::uint32_t PackShortMessage(const soft::music::MidiMessage& message) {
  // Program change and channel pressure have one data byte; the second must go out as zero.
  const int kind = message.status & 0xF0;
  const std::uint32_t data2 = kind == 0xC0 || kind == 0xD0 ? 0 : (message.data2 & 0x7F);
  return message.status | (message.data1 & 0x7Fu) << 8 | data2 << 16;
}

}  // namespace host
