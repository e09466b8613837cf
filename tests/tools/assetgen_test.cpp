// The generated assets, read back through the game's own readers: formats, sizes, the shared
// palette and colour key, levels and lengths of the sounds, the music's loop structure, and
// byte-identical regeneration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/palette_bytes.h"
#include "platform/headless/headless.h"
#include "platform/soft/display/bitmap_decode.h"
#include "platform/soft/mixer.h"
#include "platform/soft/music/midi_reader.h"
#include "sound/sound.h"
#include "tests/support/temp_dir.h"

namespace assetgen_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

fs::path RunDir() {
  const char* dir = std::getenv("KARUNEO_RUN_DIR");
  return dir ? fs::path(dir) : fs::path("run");
}

std::optional<Bytes> ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A header field that the readers do not hand out; 0 when the bytes end before it.
uint32_t Field(std::span<const uint8_t> b, size_t at, int n, bool big_endian = false) {
  if (at > b.size() || static_cast<size_t>(n) > b.size() - at) return 0;
  uint32_t v = 0;
  for (int i = 0; i < n; ++i)
    v = big_endian ? (v << 8) | b[at + i] : v | static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}

struct Bitmap {
  Bytes file;
  soft::DecodedBitmap image;
  // 0x00RRGGBB; at() so that a picture that failed to load fails the test instead of crashing.
  uint32_t At(int x, int y) const { return image.pixels.at(size_t(y) * image.width + x); }
};

Bitmap LoadBmp(const std::string& name) {
  Bitmap bmp;
  auto bytes = ReadAll(RunDir() / "bmp" / (name + ".bmp"));
  if (!bytes) {
    ADD_FAILURE() << name << ".bmp missing";
    return bmp;
  }
  bmp.file = std::move(*bytes);
  auto image = soft::DecodeBitmap(bmp.file.data(), bmp.file.size());
  if (!image) {
    ADD_FAILURE() << name << ".bmp does not decode";
  } else {
    bmp.image = std::move(*image);
  }
  return bmp;
}

// The colour table as the graphics layer takes it from a bitmap file, and how many entries the
// header lets it take.
struct Palette {
  std::array<PALETTEENTRY, 256> entries{};
  int taken = 0;
  bool SameColours(const Palette& o) const {
    return std::memcmp(entries.data(), o.entries.data(), sizeof entries) == 0;
  }
};
Palette PaletteOf(const Bytes& file) {
  Palette p;
  gfx::FillPalette332(p.entries.data());
  p.taken = gfx::ApplyPaletteFile(file.data(), file.size(), p.entries.data());
  return p;
}

int Red(uint32_t c) { return (c >> 16) & 0xFF; }
int Green(uint32_t c) { return (c >> 8) & 0xFF; }

// Relative luminance (of 0x00RRGGBB) and contrast ratio as used for text legibility.
double Luminance(uint32_t c) {
  auto lin = [](uint32_t v) {
    double s = (v & 0xFF) / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c >> 16) + 0.7152 * lin(c >> 8) + 0.0722 * lin(c);
}
double Contrast(double l1, double l2) {
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

struct Picture {
  const char* name;
  int width, height;
  bool keyed;
};
const Picture kPictures[] = {
    {"back", 640, 480, false}, {"back2", 640, 32, false}, {"ship", 128, 64, true},
    {"wall", 32, 32, false},   {"velno", 64, 32, true},   {"fire", 128, 64, true},
    {"title", 400, 400, true}, {"end", 140, 30, true},    {"clear", 140, 30, true},
    {"congra", 165, 32, true},
};

TEST(AssetBitmaps, FormatSizeAndTheSharedPalette) {
  const Palette back = PaletteOf(LoadBmp("back").file);
  // Colour matching by value must find every entry again, so no two entries may be equal.
  std::set<std::tuple<int, int, int>> distinct;
  for (const PALETTEENTRY& c : back.entries) distinct.insert({c.peRed, c.peGreen, c.peBlue});
  EXPECT_EQ(distinct.size(), 256u);
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const Bitmap bmp = LoadBmp(p.name);
    EXPECT_EQ(bmp.image.width, p.width);
    EXPECT_EQ(bmp.image.height, p.height);
    // The graphics layer takes all 256 entries only from a 40-byte info header.
    const Palette palette = PaletteOf(bmp.file);
    EXPECT_EQ(palette.taken, 256);
    EXPECT_TRUE(palette.SameColours(back));
    // What the decoder folds away: depth, compression, and the row order (a positive stored
    // height is bottom-up, as Windows writes them).
    EXPECT_EQ(Field(bmp.file, 28, 2), 8u);
    EXPECT_EQ(Field(bmp.file, 30, 4), 0u);
    EXPECT_EQ(static_cast<int32_t>(Field(bmp.file, 22, 4)), p.height);
  }
}

TEST(AssetBitmaps, KeyColourOnlyWhereTransparent) {
  // The palettes are one and their entries distinct (above), so a colour stands for one index:
  // a visible pixel of the key's colour would be the key itself.
  const uint32_t key = LoadBmp("ship").At(0, 0);
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const Bitmap bmp = LoadBmp(p.name);
    const auto& px = bmp.image.pixels;
    const size_t holes = std::count(px.begin(), px.end(), key);
    if (p.keyed) {
      EXPECT_EQ(bmp.At(0, 0), key) << "every keyed picture names the same key at its top-left";
      // Transparency must really be there, but a picture must not be mostly hole.
      EXPECT_GT(holes, 0u);
      EXPECT_LT(holes, px.size());
    } else {
      EXPECT_EQ(holes, 0u) << "an opaque picture shows the key colour";
    }
  }
}

// Pixels of a frame that are not transparent.
std::vector<std::pair<int, int>> Opaque(const Bitmap& bmp, int x0, int y0, int w, int h,
                                        uint32_t key) {
  std::vector<std::pair<int, int>> out;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (bmp.At(x, y) != key) out.push_back({x - x0, y - y0});
  return out;
}

TEST(AssetBitmaps, SpriteFramesAsTheGameCutsThem) {
  const Bitmap ship = LoadBmp("ship");
  const uint32_t key = ship.At(0, 0);
  const auto normal = Opaque(ship, 0, 0, 64, 64, key), guard = Opaque(ship, 64, 0, 64, 64, key);
  EXPECT_GT(normal.size(), 600u);
  // The guard adds a ring around the ship: plainly more picture, reaching further out.
  EXPECT_GT(guard.size(), normal.size() * 3 / 2);
  auto reach = [](const std::vector<std::pair<int, int>>& px) {
    double r = 0;
    for (auto [x, y] : px) r = std::max(r, std::hypot(x + 0.5 - 32, y + 0.5 - 32));
    return r;
  };
  EXPECT_GT(reach(guard), reach(normal) + 3);

  const Bitmap velno = LoadBmp("velno");
  EXPECT_GT(Opaque(velno, 0, 0, 32, 32, key).size(), 300u);
  EXPECT_GT(Opaque(velno, 32, 0, 32, 32, key).size(), 300u);

  // Fireballs: the hot head leads and the flame trails behind, away from the travel.
  const Bitmap fire = LoadBmp("fire");
  const int dirs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::map<int, double> row_red;
  for (int row = 0; row < 2; ++row) {
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE("row " + std::to_string(row) + " frame " + std::to_string(frame));
      const auto px = Opaque(fire, frame * 32, row * 32, 32, 32, key);
      ASSERT_GT(px.size(), 150u);
      double cx = 0, cy = 0, hx = 0, hy = 0, hw = 0;
      for (auto [x, y] : px) {
        const uint32_t c = fire.At(frame * 32 + x, row * 32 + y);
        double l = Luminance(c);
        cx += x, cy += y;
        hx += x * l * l, hy += y * l * l, hw += l * l;
        row_red[row] += Red(c) - Green(c);
      }
      cx /= px.size(), cy /= px.size(), hx /= hw, hy /= hw;
      EXPECT_GT((hx - cx) * dirs[frame][0], 1.0);
      EXPECT_GT((hy - cy) * dirs[frame][1], 1.0);
    }
  }
  // The devils' fireballs are of another colour: the player's are red-orange, theirs are not.
  EXPECT_GT(row_red[0], 0);
  EXPECT_LT(row_red[1], 0);
}

TEST(AssetBitmaps, BackgroundWrapsAndStaysDarkForTheTexts) {
  const Bitmap back = LoadBmp("back");
  auto lum = [&](int x, int y) { return Luminance(back.At(x, y)); };
  // The seam between the last and the first row is no rougher than any other pair of rows.
  double seam = 0, inner = 0;
  for (int x = 0; x < 640; ++x) {
    seam += std::abs(lum(x, 479) - lum(x, 0));
    for (int y = 1; y < 480; ++y) inner += std::abs(lum(x, y) - lum(x, y - 1));
  }
  inner /= 479;
  EXPECT_LT(seam, inner * 1.6);
  // White story text and white or light blue menu items pass over every part of it.
  const double white = Luminance(0xFFFFFF), light_blue = Luminance(0x6464FF);
  size_t bright = 0;
  double sum = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      double l = lum(x, y);
      sum += l;
      bright += Contrast(light_blue, l) < 3.0;
    }
  const double mean = sum / (640 * 480);
  EXPECT_GT(Contrast(white, mean), 12.0);
  EXPECT_GT(Contrast(light_blue, mean), 4.0);  // 5.0 would need pure black
  EXPECT_LT(bright, 640u * 480u / 200) << "too many bright pixels under the texts";
}

TEST(AssetBitmaps, StatusBarIsLightUnderTheDarkTexts) {
  const Bitmap bar = LoadBmp("back2");
  // The status texts are 16 pixels high from y 10 of the bar, in two dark colours.
  for (uint32_t text : {0x326496u /*50, 100, 150*/, 0x006464u /*0, 100, 100*/}) {
    double worst = 100;
    for (int y = 10; y < 26; ++y)
      for (int x = 8; x < 632; ++x)
        worst = std::min(worst, Contrast(Luminance(text), Luminance(bar.At(x, y))));
    EXPECT_GT(worst, 3.0);
  }
}

struct Sound {
  const char* name;
  double seconds;
};
const Sound kSounds[] = {{"bomb", 0.4}, {"hit", 0.25}, {"hitj", 0.8}, {"ok", 0.3}};

TEST(AssetWaves, FormatLengthLevelAndCleanEnds) {
  headless::Install();  // the wave parser reports through the platform's debug output
  for (const Sound& s : kSounds) {
    SCOPED_TRACE(s.name);
    auto bytes = ReadAll(RunDir() / "wave" / (std::string(s.name) + ".wav"));
    ASSERT_TRUE(bytes);
    const WAVEFORMATEX* format = nullptr;
    const BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(DSParseWave(bytes->data(), static_cast<DWORD>(bytes->size()), &format, &data, &size),
              1);
    ASSERT_NE(format, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(format->wFormatTag, 1);
    EXPECT_EQ(format->nChannels, 1);
    EXPECT_EQ(format->nSamplesPerSec, 22050u);
    EXPECT_EQ(format->nAvgBytesPerSec, 44100u);
    EXPECT_EQ(format->nBlockAlign, 2);
    EXPECT_EQ(format->wBitsPerSample, 16);
    // Just the fmt and data chunks: the parser does not hand out the RIFF and fmt sizes.
    EXPECT_EQ(Field(*bytes, 4, 4), bytes->size() - 8);
    EXPECT_EQ(Field(*bytes, 16, 4), 16u);
    EXPECT_EQ(data, bytes->data() + 44);
    EXPECT_EQ(bytes->size(), 44 + size);
    std::vector<int16_t> samples(size / 2);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    ASSERT_GT(samples.size(), 44u);
    const double secs = samples.size() / 22050.0;
    EXPECT_NEAR(secs, s.seconds, s.seconds * 0.1);
    int peak = 0;
    double energy = 0;
    for (int16_t v : samples) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      energy += static_cast<double>(v) * v;
    }
    const double peak_db = 20 * std::log10(peak / 32768.0);
    const double rms_db = 10 * std::log10(energy / samples.size() / (32768.0 * 32768.0));
    EXPECT_NEAR(peak_db, -3.0, 0.5);
    EXPECT_GT(rms_db, -30.0) << "too quiet";
    EXPECT_LT(rms_db, -6.0) << "squashed flat";
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(samples.front()), 64);
    EXPECT_LT(std::abs(samples.back()), 64);
    // The first half millisecond stays low (the level swells in) and the last two
    // milliseconds have died away.
    const size_t n = samples.size();
    for (size_t i = 0; i < 11; ++i) EXPECT_LT(std::abs(samples[i]), 2000) << "sample " << i;
    for (size_t i = n - 44; i < n; ++i) EXPECT_LT(std::abs(samples[i]), 500) << "sample " << i;
  }
}

struct Music {
  const char* name;
  double min_seconds, max_seconds;
};
const Music kMusic[] = {
    {"title", 20, 90}, {"menu", 10, 90},    {"field", 30, 120}, {"boss", 15, 90},
    {"ivent", 15, 90}, {"gameover", 4, 20}, {"clear", 6, 40},   {"ending", 20, 120},
};

// What the MIDI reader merges away: the header's format and division, and the track chunks.
struct SmfLayout {
  uint32_t format = 0, division = 0;
  std::vector<std::span<const uint8_t>> tracks;
};
std::optional<SmfLayout> Layout(const Bytes& b) {
  if (Field(b, 0, 4, true) != 0x4D546864 /*MThd*/ || Field(b, 4, 4, true) != 6) return std::nullopt;
  SmfLayout layout{Field(b, 8, 2, true), Field(b, 12, 2, true), {}};
  const uint32_t count = Field(b, 10, 2, true);
  size_t at = 14;
  while (layout.tracks.size() < count) {
    if (b.size() - at < 8 || Field(b, at, 4, true) != 0x4D54726B /*MTrk*/) return std::nullopt;
    const uint32_t length = Field(b, at + 4, 4, true);
    if (length > b.size() - at - 8) return std::nullopt;
    layout.tracks.push_back(std::span(b).subspan(at + 8, length));
    at += 8 + length;
  }
  return layout;
}

// One track as a file of its own, read by the reader on its own.
std::optional<soft::music::Song> ReadTrack(std::span<const uint8_t> track, uint32_t division) {
  Bytes file = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, uint8_t(division >> 8), uint8_t(division),
      'M', 'T', 'r', 'k'};
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(track.size() >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return soft::music::ReadStandardMidiFile(file);
}

// The short metas a track opens with at tick 0, by type. The reader folds tempo and time
// signature into its tempo map and meter, which cannot tell a written 4/4 at 120 bpm from none.
std::map<int, Bytes> OpeningMetas(std::span<const uint8_t> t) {
  std::map<int, Bytes> metas;
  size_t p = 0;
  // Delta 0, 0xFF, the type, a one-byte length, the data.
  while (p + 4 <= t.size() && t[p] == 0 && t[p + 1] == 0xFF && t[p + 3] < 0x80 &&
         t[p + 3] <= t.size() - p - 4) {
    metas[t[p + 2]].assign(t.begin() + p + 4, t.begin() + p + 4 + t[p + 3]);
    p += 4 + t[p + 3];
  }
  return metas;
}

struct PieceFacts {
  double bpm = 0, seconds = 0;
  int measures = 0;
};

PieceFacts CheckPiece(const Music& m) {
  SCOPED_TRACE(m.name);
  PieceFacts facts;
  auto bytes = ReadAll(RunDir() / "midi" / (std::string(m.name) + ".mid"));
  if (!bytes) {
    ADD_FAILURE() << "missing";
    return facts;
  }
  const auto song = soft::music::ReadStandardMidiFile(*bytes);
  const auto layout = Layout(*bytes);
  if (!song || !layout) {
    ADD_FAILURE() << "not a standard MIDI file";
    return facts;
  }
  EXPECT_EQ(layout->format, 1u);
  EXPECT_GE(layout->tracks.size(), 4u) << "melody, bass, harmony at least, and the conductor";
  EXPECT_GT(layout->division, 0u);
  EXPECT_LT(layout->division, 0x8000u);
  // The conductor track sets metre and tempo at the start.
  const auto opening = OpeningMetas(layout->tracks.at(0));
  EXPECT_TRUE(opening.contains(0x51) && opening.at(0x51).size() == 3 &&
              opening.at(0x51) != Bytes(3, 0))
      << "no tempo at the start";
  EXPECT_TRUE(opening.contains(0x58) && opening.at(0x58).size() == 4 && opening.at(0x58)[0] > 0)
      << "no time signature at the start";
  // Every track ends at the same bar line; every note is released by then.
  const MUSIC_TIME end = song->length;
  bool drums = false;
  std::set<int> melodic_channels, programmed;
  for (size_t t = 0; t < layout->tracks.size(); ++t) {
    SCOPED_TRACE("track " + std::to_string(t));
    const auto track = layout->tracks[t];
    EXPECT_TRUE(track.size() >= 3 && track[track.size() - 3] == 0xFF &&
                track[track.size() - 2] == 0x2F && track[track.size() - 1] == 0)
        << "no end of track";
    const auto part = ReadTrack(track, layout->division);
    if (!part) {
      ADD_FAILURE() << "unreadable on its own";
      return facts;
    }
    EXPECT_EQ(part->length, end);
    std::map<std::pair<int, int>, int> sounding;
    for (const auto& [tick, e] : part->messages) {
      const int kind = e.status & 0xF0, ch = e.status & 0x0F;
      EXPECT_FALSE(t == 0 && tick > 0) << "the conductor plays no notes";
      if (kind == 0xC0) programmed.insert(ch);
      if (kind == 0x90 && e.data2 > 0) {
        ++sounding[{ch, e.data1}];
        if (ch == 9) {
          drums = true;
        } else {
          melodic_channels.insert(ch);
          EXPECT_TRUE(e.data1 >= 24 && e.data1 <= 100) << "key " << int(e.data1);
        }
        EXPECT_LT(tick, end);
      }
      if (kind == 0x80 || (kind == 0x90 && e.data2 == 0)) {
        const std::pair<int, int> k{ch, e.data1};
        EXPECT_GT(sounding[k]--, 0) << "release of a silent key";
        EXPECT_LE(tick, end);
      }
    }
    for (const auto& [k, n] : sounding)
      EXPECT_EQ(n, 0) << "key " << k.second << " hangs over the loop";
  }
  // The player loops in music time, so the loop must close on a bar line there.
  EXPECT_GT(end, 0);
  EXPECT_EQ(song->meter.NextBoundary(end), end) << "not a whole number of measures";
  for (int ch : melodic_channels)
    EXPECT_EQ(programmed.count(ch), 1u) << "channel " << ch << " has no instrument";
  EXPECT_TRUE(drums || std::string(m.name) == "ivent" || std::string(m.name) == "gameover")
      << "no drums on channel 10";
  if (end <= 0) return facts;
  facts.measures = end / song->meter.NextBoundary(1);
  facts.seconds = song->tempo.SampleAt(end) / double(soft::kMixRate);
  facts.bpm = 60.0 * end / soft::music::kTicksPerQuarter / facts.seconds;
  EXPECT_GE(facts.seconds, m.min_seconds);
  EXPECT_LE(facts.seconds, m.max_seconds);
  return facts;
}

TEST(AssetMusic, EveryPieceLoopsOnABarLine) {
  std::map<std::string, PieceFacts> facts;
  for (const Music& m : kMusic) facts[m.name] = CheckPiece(m);
  EXPECT_GT(facts["boss"].bpm, facts["field"].bpm) << "the boss is faster";
  EXPECT_LT(facts["gameover"].seconds, facts["field"].seconds);
  for (const auto& [name, f] : facts)
    std::printf("%-9s %5.1f bpm  %2d measures  %5.1f s\n", name.c_str(), f.bpm, f.measures,
                f.seconds);
}

TEST(AssetGenerator, SameBytesEveryRunAndNothingElse) {
  const test_support::TempDir base("karuneo-assetgen-test");
  const fs::path a = base / "a", b = base / "b";
  for (const fs::path& out : {a, b}) {
    const std::string cmd = std::string("\"") + KARUNEO_ASSETGEN + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(a))
    if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), a).string());
  EXPECT_EQ(names.size(), 22u);
  for (const char* sub : {"bmp", "wave", "midi"}) EXPECT_TRUE(fs::is_directory(a / sub));
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    auto first = ReadAll(a / n), second = ReadAll(b / n);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(*first == *second) << "differs between two runs";
    // The build's copy, which the game runs with, is the current one.
    auto built = ReadAll(RunDir() / n);
    EXPECT_TRUE(built && *built == *first) << "the run folder's copy is stale";
  }
}

TEST(AssetGenerator, RefusesAMissingArgumentAndAnUnwritableFolder) {
  EXPECT_NE(std::system((std::string("\"") + KARUNEO_ASSETGEN + "\" 2>/dev/null").c_str()), 0);
  EXPECT_NE(
      std::system((std::string("\"") + KARUNEO_ASSETGEN + "\" /dev/null/x 2>/dev/null").c_str()),
      0);
}

}  // namespace
}  // namespace assetgen_test
