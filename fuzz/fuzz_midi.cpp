// Fuzz target: the standard MIDI file reader, and a short play of whatever it accepts.
#include <cstdint>
#include <memory>

#include "platform/soft/music/midi_reader.h"
#include "platform/soft/music/sequencer.h"

namespace {

class NullSink final : public soft::music::MidiSink {
 public:
  void At(int frame, const soft::music::MidiMessage& message) override {
    // Messages must stay inside the block and be channel messages with 7-bit data.
    if (frame < 0 || frame > 4800 || message.status < 0x80 || message.status > 0xEF ||
        message.data1 > 0x7F || message.data2 > 0x7F)
      __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<soft::music::Song> song =
      soft::music::ReadStandardMidiFile(std::span<const std::uint8_t>(data, size));
  if (!song) return 0;
  auto shared = std::make_shared<const soft::music::Song>(std::move(*song));
  soft::music::Sequencer sequencer;
  NullSink sink;
  const MUSIC_TIME length = shared->length;
  sequencer.Play({shared, 0, 0, length, 100}, sink);
  for (int block = 0; block < 20; ++block) sequencer.Advance(4800, sink);
  sequencer.StopAtMeasure(sink);
  for (int block = 0; block < 20; ++block) sequencer.Advance(4800, sink);
  return 0;
}
