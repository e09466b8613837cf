// The sequencer: a song's passes and repeats in sample time, its stop now or at the next measure
// boundary, and all notes off whenever it falls silent.
#include "platform/soft/music/sequencer.h"

#include <algorithm>

namespace soft::music {
namespace {

bool IsNoteOff(const MidiMessage& m) {
  const int kind = m.status & 0xF0;
  return kind == 0x80 || (kind == 0x90 && m.data2 == 0);
}

}  // namespace

void SendAllOff(int frame, MidiSink& sink) {
  for (std::uint8_t channel = 0; channel < 16; ++channel) {
    sink.At(frame, {static_cast<std::uint8_t>(0xB0 | channel), 64, 0});
    sink.At(frame, {static_cast<std::uint8_t>(0xB0 | channel), 123, 0});
  }
}

void Sequencer::Play(PlayRequest request, MidiSink& sink) {
  if (playing_) Silence(0, sink);
  if (!request.song) return;
  const MUSIC_TIME length = request.song->length;
  request.start = std::clamp(request.start, 0, length);
  request.loop_end = std::clamp(request.loop_end, 0, length);
  request.loop_start = std::clamp(request.loop_start, 0, request.loop_end);
  // No loop, or a start past its end: the song plays once to its end.
  if (request.loop_end <= request.loop_start || request.start >= request.loop_end)
    request.repeats = 0;
  request_ = std::move(request);
  repeats_left_ = request_.repeats;
  playing_ = true;
  StartPass(request_.start, now_);
}

void Sequencer::StartPass(MUSIC_TIME from, std::int64_t origin) {
  const Song& song = *request_.song;
  pass_from_ = from;
  pass_to_ = repeats_left_ > 0 ? request_.loop_end : song.length;
  origin_ = origin;
  base_sample_ = song.tempo.SampleAt(from);
  next_ = static_cast<std::size_t>(
      std::lower_bound(song.messages.begin(), song.messages.end(), from,
                       [](const TimedMessage& m, MUSIC_TIME t) { return m.tick < t; }) -
      song.messages.begin());
  stop_tick_ = -1;
}

std::int64_t Sequencer::FrameOf(MUSIC_TIME tick) const {
  return origin_ + request_.song->tempo.SampleAt(tick) - base_sample_;
}

void Sequencer::Silence(int frame, MidiSink& sink) {
  SendAllOff(frame, sink);
  playing_ = false;
  request_ = {};
}

void Sequencer::StopNow(MidiSink& sink) { Silence(0, sink); }

void Sequencer::StopAtMeasure(MidiSink& sink) {
  if (!playing_) {
    Silence(0, sink);
    return;
  }
  const Song& song = *request_.song;
  // Everything sent so far lies before `position`, so the stop never cuts into the past.
  const MUSIC_TIME position =
      std::max(pass_from_, song.tempo.TickAtOrAfter(now_ - origin_ + base_sample_));
  const MUSIC_TIME boundary = std::min(song.meter.NextBoundary(position), pass_to_);
  if (stop_tick_ < 0 || boundary < stop_tick_) stop_tick_ = boundary;
}

void Sequencer::Advance(int frames, MidiSink& sink) {
  const std::int64_t end = now_ + frames;
  while (playing_) {
    const Song& song = *request_.song;
    const MUSIC_TIME limit = stop_tick_ >= 0 ? std::min(stop_tick_, pass_to_) : pass_to_;
    if (next_ < song.messages.size() && song.messages[next_].tick < limit) {
      const std::int64_t frame = FrameOf(song.messages[next_].tick);
      if (frame >= end) break;
      sink.At(static_cast<int>(frame - now_), song.messages[next_].message);
      ++next_;
      continue;
    }
    std::int64_t frame = FrameOf(limit);
    const bool stopping = stop_tick_ >= 0 && stop_tick_ <= pass_to_;
    // A pass always takes at least one frame, so even an empty loop cannot spin.
    if (!stopping) frame = std::max(frame, origin_ + 1);
    if (frame >= end) break;
    const int at = static_cast<int>(frame - now_);
    if (!stopping) {
      // Notes that end exactly at the end of the pass still end before it starts again.
      for (; next_ < song.messages.size() && song.messages[next_].tick == pass_to_; ++next_)
        if (IsNoteOff(song.messages[next_].message)) sink.At(at, song.messages[next_].message);
    }
    if (stopping || repeats_left_ == 0) {
      Silence(at, sink);
      break;
    }
    if (repeats_left_ != kRepeatForever) --repeats_left_;
    StartPass(request_.loop_start, frame);
  }
  now_ = end;
}

}  // namespace soft::music
