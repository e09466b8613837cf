// MIDI tracks of timed events and their encoding as a format 1 standard MIDI file.
#include "smf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {
// Seven-bit groups are peeled off lowest first and pushed in reverse, so the highest leads and
// each byte but the last has its top bit set: 200 becomes 0x81 0x48. Zero still yields one byte,
// and five bytes are enough for 32 bits.
void PutVlq(Bytes& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = 0x80 | (v & 0x7F);
  while (n) b.push_back(tmp[--n]);
}
void Put32Be(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back((v >> s) & 0xFF);
}
}  // namespace

void MidiTrack::Add(uint32_t tick, int order, std::vector<uint8_t> bytes) {
  // The insertion index breaks ties in Encode, since std::sort does not keep equal events in
  // order.
  events_.push_back({tick, order, static_cast<uint32_t>(events_.size()), std::move(bytes)});
}

void MidiTrack::Tempo(uint32_t tick, double bpm) {
  // Microseconds per quarter note, stored in three bytes: 120 bpm gives 500000, or 07 A1 20. A
  // tempo below about 3.6 bpm would not fit.
  uint32_t us = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
  Add(tick, 0,
      {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
       static_cast<uint8_t>(us)});
}

void MidiTrack::TimeSignature(uint32_t tick, int numerator, int denominator) {
  // The lower figure is stored as a power of two, so 8 becomes 3.
  uint8_t power = 0;
  while ((1 << power) < denominator) ++power;
  Add(tick, 0, {0xFF, 0x58, 0x04, static_cast<uint8_t>(numerator), power, 24, 8});
}

void MidiTrack::Program(uint32_t tick, int channel, int program) {
  Add(tick, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
}

void MidiTrack::Control(uint32_t tick, int channel, int controller, int value) {
  Add(tick, 0,
      {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
       static_cast<uint8_t>(value)});
}

void MidiTrack::Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
  // With a zero length the release, order 1, would sort ahead of its own note-on, order 2, and the
  // note would hang.
  if (key < 0 || key > 127 || length == 0) throw std::runtime_error("bad note in " + name_);
  // A note-on with velocity 0 counts as a release in MIDI, hence the floor of 1.
  velocity = std::clamp(velocity, 1, 127);
  Add(tick, 2,
      {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key),
       static_cast<uint8_t>(velocity)});
  Add(tick + length, 1, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0x40});
}

uint32_t MidiTrack::LastTick() const {
  uint32_t last = 0;
  for (const Event& e : events_) last = std::max(last, e.tick);
  return last;
}

Bytes MidiTrack::Encode(uint32_t end_tick) const {
  // This also keeps the unsigned end_tick - now further down from wrapping round.
  if (LastTick() > end_tick) throw std::runtime_error("event after the end in " + name_);
  std::vector<Event> sorted = events_;
  std::sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  Bytes body;
  PutVlq(body, 0);
  body.push_back(0xFF);
  body.push_back(0x03);
  PutVlq(body, static_cast<uint32_t>(name_.size()));
  body.insert(body.end(), name_.begin(), name_.end());
  uint32_t now = 0;
  for (const Event& e : sorted) {
    // Times are stored as the distance from the previous event, so the events must already be in
    // tick order.
    PutVlq(body, e.tick - now);
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  PutVlq(body, end_tick - now);
  body.push_back(0xFF);
  body.push_back(0x2F);
  body.push_back(0x00);
  Bytes chunk = {'M', 'T', 'r', 'k'};
  // The length covers the body alone, without the tag or these four bytes.
  Put32Be(chunk, static_cast<uint32_t>(body.size()));
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

Bytes EncodeSmf(const std::vector<MidiTrack>& tracks, int division, uint32_t end_tick) {
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  b.push_back(static_cast<uint8_t>(tracks.size() >> 8));
  b.push_back(static_cast<uint8_t>(tracks.size()));
  b.push_back(static_cast<uint8_t>(division >> 8));
  b.push_back(static_cast<uint8_t>(division));
  for (const MidiTrack& t : tracks) {
    Bytes chunk = t.Encode(end_tick);
    b.insert(b.end(), chunk.begin(), chunk.end());
  }
  return b;
}

}  // namespace assetgen
