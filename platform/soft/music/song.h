// A standard MIDI file as the sequencer plays it: channel messages, tempo map and meter, all in
// music time (768 ticks per quarter note).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/music.h"

namespace soft::music {

constexpr MUSIC_TIME kTicksPerQuarter = 768;
constexpr std::int32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 bpm

struct MidiMessage {
  std::uint8_t status;  // a channel message: 0x80 to 0xEF
  std::uint8_t data1;
  std::uint8_t data2;
};
inline bool operator==(const MidiMessage& a, const MidiMessage& b) {
  return a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
}

struct TimedMessage {
  MUSIC_TIME tick;
  MidiMessage message;
};

// Music time to 48,000 Hz sample time. Exact in integers: one tick at t microseconds per quarter
// lasts t / 16000 samples.
class TempoMap {
 public:
  TempoMap();
  // Changes must come in order of tick; a later change at the same tick replaces the earlier.
  void Set(MUSIC_TIME tick, std::int32_t microseconds_per_quarter);
  // Samples from tick 0 to `tick`, rounded down.
  std::int64_t SampleAt(MUSIC_TIME tick) const;
  // The first tick that sounds at or after `sample`.
  MUSIC_TIME TickAtOrAfter(std::int64_t sample) const;

 private:
  struct Change {
    MUSIC_TIME tick;
    std::int64_t tempo;
    std::int64_t scaled_start;  // samples at `tick`, times 16000
  };
  std::vector<Change> changes_;
};

// Time signatures and the measure grid they make.
class Meter {
 public:
  // Changes in order of tick. A signature starts a new measure where it stands.
  void Set(MUSIC_TIME tick, int numerator, int denominator_power);
  // The first measure boundary at or after `tick`; 4/4 from tick 0 until the first signature.
  MUSIC_TIME NextBoundary(MUSIC_TIME tick) const;

 private:
  struct Signature {
    MUSIC_TIME tick;
    MUSIC_TIME measure;  // length of one measure in ticks
  };
  std::vector<Signature> signatures_;
};

struct Song {
  std::vector<TimedMessage> messages;  // in order of tick, tracks merged
  TempoMap tempo;
  Meter meter;
  MUSIC_TIME length = 0;  // the end of the longest track
};

}  // namespace soft::music
