/*
 * Decodes BMP, WAV and Standard MIDI bytes into plain structs without using the game's readers.
 * Each parser takes the whole file in memory, checks a range against the bytes left before reading
 * it, and returns nullopt at the first mismatch, so a caller gets no half-filled result. Le and Be
 * do the integer reads and check nothing themselves; the bounds are their callers' duty.
 */
#include "asset_readers.h"

#include <fstream>
#include <iterator>

namespace assetgen_test {

namespace {
uint32_t Le(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}
uint32_t Be(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
  return v;
}
}  // namespace

std::optional<Bytes> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::optional<Bmp> ParseBmp(const Bytes& b) {
  // 54 bytes cover the 14-byte file header and a 40-byte info header, so the fixed fields below
  // can be read unchecked.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  Bmp bmp;
  const uint32_t offset = Le(b, 10, 4);
  bmp.info_size = Le(b, 14, 4);
  bmp.width = static_cast<int32_t>(Le(b, 18, 4));
  bmp.height = static_cast<int32_t>(Le(b, 22, 4));
  bmp.bits = static_cast<int>(Le(b, 28, 2));
  bmp.compression = Le(b, 30, 4);
  uint32_t used = Le(b, 46, 4);
  if (bmp.bits != 8 || bmp.compression != 0 || bmp.width <= 0 || bmp.width > 4096 ||
      bmp.height == 0 || bmp.height > 4096 || bmp.height < -4096 || bmp.info_size < 40 ||
      used > 256)
    return std::nullopt;
  const size_t table = 14 + static_cast<size_t>(bmp.info_size);
  // A stored count of 0 means the full 256 colours of an 8-bit bitmap.
  const size_t colours = used ? used : 256;
  if (table + colours * 4 > b.size()) return std::nullopt;
  for (size_t i = 0; i < colours; ++i)
    bmp.palette[i] = {b[table + i * 4 + 2], b[table + i * 4 + 1], b[table + i * 4]};
  const int rows = bmp.height < 0 ? -bmp.height : bmp.height;
  // Rows are padded to a multiple of four bytes: a width of 165 gives a stride of 168.
  const size_t stride = (static_cast<size_t>(bmp.width) + 3) & ~size_t{3};
  // Comparing with what remains after offset, once offset is known to fit, avoids a sum that could
  // wrap.
  if (offset > b.size() || stride * rows > b.size() - offset) return std::nullopt;
  bmp.pixels.resize(static_cast<size_t>(bmp.width) * rows);
  for (int y = 0; y < rows; ++y) {
    size_t src = offset + stride * (bmp.height > 0 ? rows - 1 - y : y);
    for (int x = 0; x < bmp.width; ++x)
      bmp.pixels[static_cast<size_t>(y) * bmp.width + x] = b[src + x];
  }
  return bmp;
}

std::optional<Wav> ParseWav(const Bytes& b) {
  if (b.size() < 12 || Be(b, 0, 4) != 0x52494646 /*RIFF*/ || Be(b, 8, 4) != 0x57415645 /*WAVE*/)
    return std::nullopt;
  if (Le(b, 4, 4) != b.size() - 8) return std::nullopt;
  Wav w;
  bool have_fmt = false, have_data = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    uint32_t id = Be(b, at, 4), size = Le(b, at + 4, 4);
    // The loop condition guarantees at + 8 fits, so this subtraction cannot go below zero.
    if (size > b.size() - at - 8) return std::nullopt;
    if (id == 0x666D7420 /*fmt */ && size >= 16) {
      w.fmt_size = size;
      w.format = Le(b, at + 8, 2);
      w.channels = Le(b, at + 10, 2);
      w.rate = Le(b, at + 12, 4);
      w.byte_rate = Le(b, at + 16, 4);
      w.align = Le(b, at + 20, 2);
      w.bits = Le(b, at + 22, 2);
      have_fmt = true;
    } else if (id == 0x64617461 /*data*/) {
      for (size_t i = 0; i + 1 < size; i += 2)
        w.samples.push_back(static_cast<int16_t>(Le(b, at + 8 + i, 2)));
      have_data = true;
    }
    // An odd chunk is followed by a pad byte its size does not count. If that byte is absent at
    // the end, at passes the end and the loop stops.
    at += 8 + size + (size & 1);
  }
  if (!have_fmt || !have_data) return std::nullopt;
  return w;
}

std::optional<Smf> ParseSmf(const Bytes& b) {
  if (b.size() < 14 || Be(b, 0, 4) != 0x4D546864 /*MThd*/ || Be(b, 4, 4) != 6) return std::nullopt;
  Smf smf;
  smf.format = Be(b, 8, 2);
  const uint32_t count = Be(b, 10, 2);
  smf.division = Be(b, 12, 2);
  size_t at = 14;
  for (uint32_t t = 0; t < count; ++t) {
    if (at + 8 > b.size() || Be(b, at, 4) != 0x4D54726B /*MTrk*/) return std::nullopt;
    const uint32_t len = Be(b, at + 4, 4);
    if (len > b.size() - at - 8) return std::nullopt;
    size_t p = at + 8;
    const size_t end = p + len;
    // Reads a variable-length number, seven bits per byte, high bit set on all but the last: 0x81
    // 0x48 gives 1 * 128 + 72 = 200. It fails at the track's end or after four bytes without a
    // last one.
    auto vlq = [&](uint32_t* out) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        uint8_t c = b[p++];
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) {
          *out = v;
          return true;
        }
      }
      return false;
    };
    std::vector<MidiEvent> events;
    uint32_t tick = 0;
    uint8_t running = 0;
    while (p < end) {
      uint32_t delta;
      if (!vlq(&delta)) return std::nullopt;
      tick += delta;
      if (p >= end) return std::nullopt;
      MidiEvent e{tick, b[p], 0, {}};
      if (e.status == 0xFF) {
        if (p + 2 > end) return std::nullopt;
        e.meta_type = b[p + 1];
        p += 2;
        uint32_t n;
        if (!vlq(&n) || n > end - p) return std::nullopt;
        e.data.assign(b.begin() + p, b.begin() + p + n);
        p += n;
      } else if (e.status == 0xF0 || e.status == 0xF7) {
        ++p;
        uint32_t n;
        if (!vlq(&n) || n > end - p) return std::nullopt;
        e.data.assign(b.begin() + p, b.begin() + p + n);
        p += n;
      } else {
        // A byte without the high bit is already data under running status, so p stays on it and
        // the last channel status is reused. With none seen yet, the track is refused.
        if (e.status & 0x80) {
          running = e.status;
          ++p;
        } else if (running) {
          e.status = running;
        } else {
          return std::nullopt;
        }
        const int kind = e.status & 0xF0;
        // Program change and channel pressure carry one data byte; the other channel messages
        // carry two.
        const size_t n = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (n > end - p) return std::nullopt;
        e.data.assign(b.begin() + p, b.begin() + p + n);
        p += n;
      }
      events.push_back(std::move(e));
    }
    smf.tracks.push_back(std::move(events));
    at = end;
  }
  return smf;
}

}  // namespace assetgen_test
