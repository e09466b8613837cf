// Writes small standard MIDI files for the tests, byte by byte, so each fixture shows what it is.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace midi_test {

using Bytes = std::vector<std::uint8_t>;

inline void PutVariableLength(Bytes& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

inline void PutBigEndian(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Track {
 public:
  // An event: its delta time, then its bytes as given (running status is the caller's choice).
  Track& Event(std::uint32_t delta, std::initializer_list<int> bytes) {
    PutVariableLength(bytes_, delta);
    for (int b : bytes) bytes_.push_back(static_cast<std::uint8_t>(b));
    return *this;
  }
  // Bytes as given, delta times and all.
  Track& Raw(std::initializer_list<int> bytes) {
    for (int b : bytes) bytes_.push_back(static_cast<std::uint8_t>(b));
    return *this;
  }
  Track& On(std::uint32_t delta, int channel, int key, int velocity = 100) {
    return Event(delta, {0x90 | channel, key, velocity});
  }
  Track& Off(std::uint32_t delta, int channel, int key) {
    return Event(delta, {0x80 | channel, key, 0});
  }
  Track& Tempo(std::uint32_t delta, std::uint32_t microseconds_per_quarter) {
    return Event(delta, {0xFF, 0x51, 0x03, static_cast<int>(microseconds_per_quarter >> 16 & 0xFF),
                         static_cast<int>(microseconds_per_quarter >> 8 & 0xFF),
                         static_cast<int>(microseconds_per_quarter & 0xFF)});
  }
  Track& TimeSignature(std::uint32_t delta, int numerator, int denominator_power) {
    return Event(delta, {0xFF, 0x58, 0x04, numerator, denominator_power, 24, 8});
  }
  Track& End(std::uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

inline Bytes Chunk(const char* tag, const Bytes& body) {
  Bytes out(tag, tag + 4);
  PutBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes SmfFile(int format, std::uint16_t division, const std::vector<Track>& tracks) {
  Bytes header;
  PutBigEndian(header, static_cast<std::uint32_t>(format), 2);
  PutBigEndian(header, static_cast<std::uint32_t>(tracks.size()), 2);
  PutBigEndian(header, division, 2);
  Bytes out = Chunk("MThd", header);
  for (const Track& t : tracks) {
    const Bytes chunk = Chunk("MTrk", t.bytes());
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// One note of one quarter on each beat of `measures` measures of 4/4 at 120 bpm, division 480.
inline Bytes SimplePiece(int measures, int channel = 0) {
  Track t;
  t.Event(0, {0xC0 | channel, 0});
  for (int i = 0; i < measures * 4; ++i)
    t.On(0, channel, 60 + i % 12).Off(480, channel, 60 + i % 12);
  t.End();
  return SmfFile(0, 480, {t});
}

}  // namespace midi_test
