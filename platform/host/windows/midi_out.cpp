// Packing the sequencer's messages for a MIDI output device.
#include "platform/host/windows/midi_out.h"

namespace host {

std::uint32_t PackShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  // Program change and channel pressure have one data byte; the second must go out as zero.
  const int kind = status & 0xF0;
  const std::uint32_t second = kind == 0xC0 || kind == 0xD0 ? 0 : (data2 & 0x7Fu);
  return status | (data1 & 0x7Fu) << 8 | second << 16;
}

}  // namespace host
