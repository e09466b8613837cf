// Standard MIDI file building: tracks of timed events, written as format 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"

namespace assetgen {

class MidiTrack {
 public:
  explicit MidiTrack(std::string name) : name_(std::move(name)) {}

  void Tempo(uint32_t tick, double bpm);
  void TimeSignature(uint32_t tick, int numerator, int denominator);
  void Program(uint32_t tick, int channel, int program);
  void Control(uint32_t tick, int channel, int controller, int value);
  // A note from `tick` for `length` ticks; the release comes before any note that starts on
  // the same tick.
  void Note(uint32_t tick, uint32_t length, int channel, int key, int velocity);

  const std::string& name() const { return name_; }
  uint32_t LastTick() const;
  // Serialised MTrk chunk, its end-of-track meta event at end_tick.
  Bytes Encode(uint32_t end_tick) const;

 private:
  struct Event {
    uint32_t tick;
    int order;  // at one tick: set-up first, then releases, then notes
    uint32_t seq;
    std::vector<uint8_t> bytes;
  };
  void Add(uint32_t tick, int order, std::vector<uint8_t> bytes);

  std::string name_;
  std::vector<Event> events_;
};

// A format-1 file: the first track is the conductor (tempo, metre); every track ends at end_tick.
Bytes EncodeSmf(const std::vector<MidiTrack>& tracks, int division, uint32_t end_tick);

}  // namespace assetgen
