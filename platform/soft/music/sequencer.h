// Our sequencer: plays one song at a time in sample time, with its loop and repeats, and stops it
// now or at a measure boundary. Runs on the audio thread; it is handed commands between blocks.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/soft/music/song.h"

namespace soft::music {

constexpr std::uint32_t kRepeatForever = 0xFFFFFFFF;

// What a segment asks for when it is played; copied at that moment.
struct PlayRequest {
  std::shared_ptr<const Song> song;
  MUSIC_TIME start = 0;
  MUSIC_TIME loop_start = 0;
  MUSIC_TIME loop_end = 0;  // loop_end <= loop_start: no loop
  std::uint32_t repeats = 0;
};

// Receives the sequencer's messages, each at its frame within the current block.
class MidiSink {
 public:
  virtual void At(int frame, const MidiMessage& message) = 0;

 protected:
  ~MidiSink() = default;
};

class Sequencer {
 public:
  // The new song takes the place of the playing one at once; the old one is silenced first.
  void Play(PlayRequest request, MidiSink& sink);
  void StopNow(MidiSink& sink);
  // Stops at the first measure boundary of the playing song from now on, or at the end of the
  // current pass when that comes first. Idle, it silences at once.
  void StopAtMeasure(MidiSink& sink);
  // Plays the next `frames` frames: sends every message that falls in them.
  void Advance(int frames, MidiSink& sink);

  bool playing() const { return playing_; }

 private:
  std::int64_t FrameOf(MUSIC_TIME tick) const;
  void StartPass(MUSIC_TIME from, std::int64_t origin);
  void Silence(int frame, MidiSink& sink);

  std::int64_t now_ = 0;  // frames played since the sequencer began
  bool playing_ = false;
  PlayRequest request_;
  std::uint32_t repeats_left_ = 0;
  MUSIC_TIME pass_from_ = 0;
  MUSIC_TIME pass_to_ = 0;
  std::int64_t origin_ = 0;       // the frame at which the pass began
  std::int64_t base_sample_ = 0;  // song sample time of pass_from_
  std::size_t next_ = 0;          // the next message to send
  MUSIC_TIME stop_tick_ = -1;     // a pending stop, within the current pass
};

// Sustain off and all notes off on all 16 channels: what every stop sends.
void SendAllOff(int frame, MidiSink& sink);

}  // namespace soft::music
