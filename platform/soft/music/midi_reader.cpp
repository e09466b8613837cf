// ReadStandardMidiFile: the tracks of a format 0 or 1 file merged into one song in music time,
// within the file's bytes and under its size limit.
#include "platform/soft/music/midi_reader.h"

#include <algorithm>
#include <limits>

namespace soft::music {
namespace {

// A cursor over bytes that fails instead of reading past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - pos_; }

  bool Byte(std::uint8_t& out) {
    if (AtEnd()) return false;
    out = bytes_[pos_++];
    return true;
  }
  bool Peek(std::uint8_t& out) const {
    if (AtEnd()) return false;
    out = bytes_[pos_];
    return true;
  }
  bool BigEndian(int count, std::uint32_t& out) {
    if (Left() < static_cast<std::size_t>(count)) return false;
    out = 0;
    for (int i = 0; i < count; ++i) out = out << 8 | bytes_[pos_++];
    return true;
  }
  // A variable-length number of at most 4 bytes (28 bits), as the format allows.
  bool VariableLength(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      out = out << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(std::uint64_t count) {
    if (count > Left()) return false;
    pos_ += static_cast<std::size_t>(count);
    return true;
  }
  bool Sub(std::uint64_t count, std::span<const std::uint8_t>& out) {
    if (count > Left()) return false;
    out = bytes_.subspan(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return true;
  }
  bool Tag(const char (&tag)[5]) {
    if (Left() < 4) return false;
    const bool same = std::equal(tag, tag + 4, bytes_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ += 4;
    return same;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// File ticks to music time: ticks * numerator / denominator, rounded to nearest.
struct TickScale {
  std::uint64_t numerator;
  std::uint64_t denominator;
  std::uint64_t max_ticks;  // the last file tick that still fits music time

  MUSIC_TIME ToMusicTime(std::uint64_t ticks) const {
    return static_cast<MUSIC_TIME>((ticks * numerator + denominator / 2) / denominator);
  }
};

std::optional<TickScale> ScaleFor(std::uint16_t division) {
  TickScale scale{};
  if ((division & 0x8000) == 0) {
    if (division == 0) return std::nullopt;
    scale = {kTicksPerQuarter, division, 0};
  } else {
    // SMPTE: frames per second and ticks per frame; played at the default 120 bpm, so a second
    // is two quarter notes.
    const int fps = -static_cast<std::int8_t>(division >> 8);
    const std::uint64_t ticks_per_frame = division & 0xFF;
    std::uint64_t fps_hundredths;
    switch (fps) {
      case 24:
        fps_hundredths = 2400;
        break;
      case 25:
        fps_hundredths = 2500;
        break;
      case 29:
        fps_hundredths = 2997;
        break;  // drop frame
      case 30:
        fps_hundredths = 3000;
        break;
      default:
        return std::nullopt;
    }
    if (ticks_per_frame == 0) return std::nullopt;
    scale = {std::uint64_t{kTicksPerQuarter} * 2 * 100, fps_hundredths * ticks_per_frame, 0};
  }
  const std::uint64_t max_music = std::numeric_limits<MUSIC_TIME>::max();
  scale.max_ticks = (max_music * scale.denominator) / scale.numerator;
  return scale;
}

struct TempoEvent {
  MUSIC_TIME tick;
  std::int32_t tempo;
};
struct SignatureEvent {
  MUSIC_TIME tick;
  int numerator;
  int denominator_power;
};

struct Collected {
  std::vector<TimedMessage> messages;
  std::vector<TempoEvent> tempos;
  std::vector<SignatureEvent> signatures;
  MUSIC_TIME length = 0;
};

int DataBytes(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool ReadTrack(std::span<const std::uint8_t> track, const TickScale& scale, bool smpte,
               Collected& out) {
  Reader in(track);
  std::uint64_t ticks = 0;
  std::uint8_t running = 0;
  while (!in.AtEnd()) {
    std::uint32_t delta;
    if (!in.VariableLength(delta)) return false;
    ticks += delta;
    if (ticks > scale.max_ticks) return false;
    const MUSIC_TIME tick = scale.ToMusicTime(ticks);
    out.length = std::max(out.length, tick);

    std::uint8_t first;
    if (!in.Peek(first)) return false;
    if (first == 0xFF) {
      std::uint8_t type;
      std::uint32_t size;
      std::span<const std::uint8_t> data;
      if (!in.Skip(1) || !in.Byte(type) || !in.VariableLength(size) || !in.Sub(size, data))
        return false;
      if (type == 0x2F) return true;  // end of track: what follows in the chunk is not played
      if (type == 0x51 && size >= 3 && !smpte) {
        out.tempos.push_back(
            {tick, static_cast<std::int32_t>(data[0] << 16 | data[1] << 8 | data[2])});
      } else if (type == 0x58 && size >= 2) {
        out.signatures.push_back({tick, data[0], data[1]});
      }
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      std::uint32_t size;
      if (!in.Skip(1) || !in.VariableLength(size) || !in.Skip(size)) return false;
      continue;
    }
    if (first >= 0xF1) return false;  // system common or real-time bytes have no place in a file
    // Running status is kept across metas and sysex, as lenient players do.
    if (first & 0x80) {
      running = first;
      in.Skip(1);
    } else if (running == 0) {
      return false;
    }
    MidiMessage message{running, 0, 0};
    if (!in.Byte(message.data1)) return false;
    if (DataBytes(running) == 2 && !in.Byte(message.data2)) return false;
    if ((message.data1 | message.data2) & 0x80) return false;
    out.messages.push_back({tick, message});
  }
  return true;  // a track without its end-of-track meta ends with its chunk
}

}  // namespace

std::optional<Song> ReadStandardMidiFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxMidiFileBytes) return std::nullopt;
  Reader in(bytes);
  std::uint32_t header_size, format, track_count, division;
  if (!in.Tag("MThd") || !in.BigEndian(4, header_size) || header_size < 6) return std::nullopt;
  std::span<const std::uint8_t> header;
  if (!in.Sub(header_size, header)) return std::nullopt;
  Reader head(header);
  head.BigEndian(2, format);
  head.BigEndian(2, track_count);
  head.BigEndian(2, division);
  // Format 2 holds independent patterns, not one piece; we do not play it.
  if (format > 1 || track_count == 0) return std::nullopt;
  if (format == 0 && track_count != 1) return std::nullopt;
  const std::optional<TickScale> scale = ScaleFor(static_cast<std::uint16_t>(division));
  if (!scale) return std::nullopt;
  const bool smpte = (division & 0x8000) != 0;

  Collected collected;
  std::uint32_t tracks_read = 0;
  while (tracks_read < track_count) {
    if (in.Left() < 8) return std::nullopt;  // fewer tracks than the header says
    const bool is_track = in.Tag("MTrk");
    std::uint32_t size;
    std::span<const std::uint8_t> chunk;
    if (!in.BigEndian(4, size) || !in.Sub(size, chunk)) return std::nullopt;
    if (!is_track) continue;  // chunks of unknown kinds are skipped, as the format asks
    if (!ReadTrack(chunk, *scale, smpte, collected)) return std::nullopt;
    ++tracks_read;
  }

  Song song;
  song.length = collected.length;
  // Tracks are merged by time; at the same time, the earlier track and event come first.
  song.messages = std::move(collected.messages);
  std::stable_sort(song.messages.begin(), song.messages.end(),
                   [](const TimedMessage& a, const TimedMessage& b) { return a.tick < b.tick; });
  std::stable_sort(collected.tempos.begin(), collected.tempos.end(),
                   [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
  for (const TempoEvent& t : collected.tempos) song.tempo.Set(t.tick, t.tempo);
  std::stable_sort(
      collected.signatures.begin(), collected.signatures.end(),
      [](const SignatureEvent& a, const SignatureEvent& b) { return a.tick < b.tick; });
  for (const SignatureEvent& s : collected.signatures)
    song.meter.Set(s.tick, s.numerator, s.denominator_power);
  return song;
}

}  // namespace soft::music
