// The generated assets, read back: formats, sizes, the shared palette and colour key, levels
// and lengths of the sounds, the music's loop structure, and byte-identical regeneration.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "asset_readers.h"

namespace assetgen_test {
namespace {

namespace fs = std::filesystem;

fs::path RunDir() {
  const char* dir = std::getenv("KARUNEO_RUN_DIR");
  return dir ? fs::path(dir) : fs::path("run");
}

Bmp LoadBmp(const std::string& name) {
  auto bytes = ReadAll((RunDir() / "bmp" / (name + ".bmp")).string());
  if (!bytes) ADD_FAILURE() << name << ".bmp missing";
  auto bmp = bytes ? ParseBmp(*bytes) : std::nullopt;
  if (!bmp) ADD_FAILURE() << name << ".bmp is not an 8-bit bitmap";
  return bmp.value_or(Bmp{});
}

// Relative luminance and contrast ratio as used for text legibility.
double Luminance(Rgb8 c) {
  auto lin = [](uint8_t v) {
    double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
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
  const Bmp back = LoadBmp("back");
  // Colour matching by value must find every entry again, so no two entries may be equal.
  std::set<std::tuple<int, int, int>> distinct;
  for (const Rgb8& c : back.palette) distinct.insert({c.r, c.g, c.b});
  EXPECT_EQ(distinct.size(), 256u);
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const Bmp bmp = LoadBmp(p.name);
    EXPECT_EQ(bmp.info_size, 40u);
    EXPECT_EQ(bmp.bits, 8);
    EXPECT_EQ(bmp.width, p.width);
    EXPECT_EQ(bmp.height, p.height);  // bottom-up, as Windows writes them
    EXPECT_TRUE(bmp.palette == back.palette);
    // The platform's own reader of record for the format agrees.
    SDL_Surface* s =
        SDL_LoadBMP((RunDir() / "bmp" / (std::string(p.name) + ".bmp")).string().c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, p.width);
    EXPECT_EQ(s->h, p.height);
    EXPECT_EQ(s->format->BitsPerPixel, 8);
    ASSERT_NE(s->format->palette, nullptr);
    EXPECT_EQ(s->format->palette->ncolors, 256);
    SDL_FreeSurface(s);
  }
}

TEST(AssetBitmaps, KeyColourOnlyWhereTransparent) {
  const uint8_t key = LoadBmp("ship").At(0, 0);
  const Rgb8 key_rgb = LoadBmp("back").palette[key];
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.name);
    const Bmp bmp = LoadBmp(p.name);
    std::set<uint8_t> used(bmp.pixels.begin(), bmp.pixels.end());
    if (p.keyed) {
      EXPECT_EQ(bmp.At(0, 0), key) << "every keyed picture names the same key at its top-left";
      // Transparency must really be there, but a picture must not be mostly hole.
      size_t holes = std::count(bmp.pixels.begin(), bmp.pixels.end(), key);
      EXPECT_GT(holes, 0u);
      EXPECT_LT(holes, bmp.pixels.size());
    } else {
      EXPECT_EQ(used.count(key), 0u) << "an opaque picture shows the key colour";
    }
    for (uint8_t i : used)
      if (i != key) {
        EXPECT_FALSE(bmp.palette[i] == key_rgb) << "index " << int(i) << " looks like the key";
      }
  }
}

// Pixels of a frame that are not transparent.
std::vector<std::pair<int, int>> Opaque(const Bmp& bmp, int x0, int y0, int w, int h, uint8_t key) {
  std::vector<std::pair<int, int>> out;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (bmp.At(x, y) != key) out.push_back({x - x0, y - y0});
  return out;
}

TEST(AssetBitmaps, SpriteFramesAsTheGameCutsThem) {
  const uint8_t key = LoadBmp("ship").At(0, 0);
  const Bmp ship = LoadBmp("ship");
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

  const Bmp velno = LoadBmp("velno");
  EXPECT_GT(Opaque(velno, 0, 0, 32, 32, key).size(), 300u);
  EXPECT_GT(Opaque(velno, 32, 0, 32, 32, key).size(), 300u);

  // Fireballs: the hot head leads and the flame trails behind, away from the travel.
  const Bmp fire = LoadBmp("fire");
  const int dirs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::map<int, double> row_red;
  for (int row = 0; row < 2; ++row) {
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE("row " + std::to_string(row) + " frame " + std::to_string(frame));
      const auto px = Opaque(fire, frame * 32, row * 32, 32, 32, key);
      ASSERT_GT(px.size(), 150u);
      double cx = 0, cy = 0, hx = 0, hy = 0, hw = 0;
      for (auto [x, y] : px) {
        Rgb8 c = fire.palette[fire.At(frame * 32 + x, row * 32 + y)];
        double l = Luminance(c);
        cx += x, cy += y;
        hx += x * l * l, hy += y * l * l, hw += l * l;
        row_red[row] += c.r - c.g;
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
  const Bmp back = LoadBmp("back");
  auto lum = [&](int x, int y) { return Luminance(back.palette[back.At(x, y)]); };
  // The seam between the last and the first row is no rougher than any other pair of rows.
  double seam = 0, inner = 0;
  for (int x = 0; x < 640; ++x) {
    seam += std::abs(lum(x, 479) - lum(x, 0));
    for (int y = 1; y < 480; ++y) inner += std::abs(lum(x, y) - lum(x, y - 1));
  }
  inner /= 479;
  EXPECT_LT(seam, inner * 1.6);
  // White story text and white or light blue menu items pass over every part of it.
  const double white = Luminance({255, 255, 255}), light_blue = Luminance({100, 100, 255});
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
  const Bmp bar = LoadBmp("back2");
  // The status texts are 16 pixels high from y 10 of the bar, in two dark colours.
  for (Rgb8 text : {Rgb8{50, 100, 150}, Rgb8{0, 100, 100}}) {
    double worst = 100;
    for (int y = 10; y < 26; ++y)
      for (int x = 8; x < 632; ++x)
        worst = std::min(worst, Contrast(Luminance(text), Luminance(bar.palette[bar.At(x, y)])));
    EXPECT_GT(worst, 3.0);
  }
}

struct Sound {
  const char* name;
  double seconds;
};
const Sound kSounds[] = {{"bomb", 0.4}, {"hit", 0.25}, {"hitj", 0.8}, {"ok", 0.3}};

TEST(AssetWaves, FormatLengthLevelAndCleanEnds) {
  for (const Sound& s : kSounds) {
    SCOPED_TRACE(s.name);
    const std::string path = (RunDir() / "wave" / (std::string(s.name) + ".wav")).string();
    auto bytes = ReadAll(path);
    ASSERT_TRUE(bytes);
    auto wav = ParseWav(*bytes);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->fmt_size, 16u);
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 22050);
    EXPECT_EQ(wav->byte_rate, 44100);
    EXPECT_EQ(wav->align, 2);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(bytes->size(), 44 + wav->samples.size() * 2) << "just the fmt and data chunks";
    const double secs = wav->samples.size() / 22050.0;
    EXPECT_NEAR(secs, s.seconds, s.seconds * 0.1);
    int peak = 0;
    double energy = 0;
    for (int16_t v : wav->samples) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      energy += static_cast<double>(v) * v;
    }
    const double peak_db = 20 * std::log10(peak / 32768.0);
    const double rms_db = 10 * std::log10(energy / wav->samples.size() / (32768.0 * 32768.0));
    EXPECT_NEAR(peak_db, -3.0, 0.5);
    EXPECT_GT(rms_db, -30.0) << "too quiet";
    EXPECT_LT(rms_db, -6.0) << "squashed flat";
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(wav->samples.front()), 64);
    EXPECT_LT(std::abs(wav->samples.back()), 64);
    // The first half millisecond stays low (the level swells in) and the last two
    // milliseconds have died away.
    const size_t n = wav->samples.size();
    for (size_t i = 0; i < 11; ++i) EXPECT_LT(std::abs(wav->samples[i]), 2000) << "sample " << i;
    for (size_t i = n - 44; i < n; ++i) EXPECT_LT(std::abs(wav->samples[i]), 500) << "sample " << i;

    SDL_AudioSpec layout;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &layout, &buf, &len), nullptr) << SDL_GetError();
    EXPECT_EQ(layout.freq, 22050);
    EXPECT_EQ(layout.format, AUDIO_S16LSB);
    EXPECT_EQ(layout.channels, 1);
    EXPECT_EQ(len, wav->samples.size() * 2);
    SDL_FreeWAV(buf);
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

struct PieceFacts {
  double bpm = 0, seconds = 0;
  int measures = 0;
};

PieceFacts CheckPiece(const Music& m) {
  SCOPED_TRACE(m.name);
  PieceFacts facts;
  auto bytes = ReadAll((RunDir() / "midi" / (std::string(m.name) + ".mid")).string());
  if (!bytes) {
    ADD_FAILURE() << "missing";
    return facts;
  }
  auto smf = ParseSmf(*bytes);
  if (!smf) {
    ADD_FAILURE() << "not a standard MIDI file";
    return facts;
  }
  EXPECT_EQ(smf->format, 1);
  EXPECT_GE(smf->tracks.size(), 4u) << "melody, bass, harmony at least, and the conductor";
  EXPECT_GT(smf->division, 0);
  EXPECT_LT(smf->division, 0x8000);
  // The conductor track sets metre and tempo at the start.
  uint32_t tempo_us = 0;
  int numerator = 0, denominator = 0;
  for (const MidiEvent& e : smf->tracks.at(0)) {
    if (e.status == 0xFF && e.meta_type == 0x51 && e.tick == 0 && e.data.size() == 3)
      tempo_us = (e.data[0] << 16) | (e.data[1] << 8) | e.data[2];
    if (e.status == 0xFF && e.meta_type == 0x58 && e.tick == 0 && e.data.size() == 4)
      numerator = e.data[0], denominator = 1 << e.data[1];
    EXPECT_FALSE(e.status != 0xFF && e.tick > 0) << "the conductor plays no notes";
  }
  EXPECT_GT(tempo_us, 0u);
  EXPECT_GT(numerator, 0);
  if (!tempo_us || !numerator) return facts;
  const uint32_t measure = smf->division * 4 * numerator / denominator;
  // Every track ends at the same bar line; every note is released by then.
  std::optional<uint32_t> end;
  bool drums = false;
  std::set<int> melodic_channels, programmed;
  for (size_t t = 0; t < smf->tracks.size(); ++t) {
    SCOPED_TRACE("track " + std::to_string(t));
    const auto& events = smf->tracks[t];
    if (events.empty()) {
      ADD_FAILURE() << "empty track";
      return facts;
    }
    const MidiEvent& last = events.back();
    EXPECT_TRUE(last.status == 0xFF && last.meta_type == 0x2F) << "no end of track";
    if (!end) end = last.tick;
    EXPECT_EQ(last.tick, *end);
    std::map<std::pair<int, int>, int> sounding;
    for (const MidiEvent& e : events) {
      const int kind = e.status & 0xF0, ch = e.status & 0x0F;
      if (e.status >= 0xF0) continue;
      if (kind == 0xC0) programmed.insert(ch);
      if (kind == 0x90 && e.data[1] > 0) {
        ++sounding[{ch, e.data[0]}];
        if (ch == 9) {
          drums = true;
        } else {
          melodic_channels.insert(ch);
        }
        if (ch != 9) {
          EXPECT_TRUE(e.data[0] >= 24 && e.data[0] <= 100) << "key " << int(e.data[0]);
        }
        EXPECT_LT(e.tick, *end);
      }
      if (kind == 0x80 || (kind == 0x90 && e.data[1] == 0)) {
        const std::pair<int, int> k{ch, e.data[0]};
        EXPECT_GT(sounding[k]--, 0) << "release of a silent key";
        EXPECT_LE(e.tick, *end);
      }
    }
    for (const auto& [k, n] : sounding)
      EXPECT_EQ(n, 0) << "key " << k.second << " hangs over the loop";
  }
  EXPECT_TRUE(end && *end > 0 && *end % measure == 0) << "not a whole number of measures";
  for (int ch : melodic_channels)
    EXPECT_EQ(programmed.count(ch), 1u) << "channel " << ch << " has no instrument";
  EXPECT_TRUE(drums || std::string(m.name) == "ivent" || std::string(m.name) == "gameover")
      << "no drums on channel 10";
  facts.bpm = 60e6 / tempo_us;
  facts.measures = static_cast<int>(*end / measure);
  facts.seconds = *end / static_cast<double>(smf->division) * tempo_us / 1e6;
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
  const fs::path base =
      fs::temp_directory_path() / ("karuneo-assetgen-test-" + std::to_string(::getpid()));
  fs::remove_all(base);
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
    auto first = ReadAll((a / n).string()), second = ReadAll((b / n).string());
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(*first == *second) << "differs between two runs";
    // The build's copy, which the game runs with, is the current one.
    auto built = ReadAll((RunDir() / n).string());
    EXPECT_TRUE(built && *built == *first) << "the run folder's copy is stale";
  }
  fs::remove_all(base);
}

TEST(AssetGenerator, RefusesAMissingArgumentAndAnUnwritableFolder) {
  EXPECT_NE(std::system((std::string("\"") + KARUNEO_ASSETGEN + "\" 2>/dev/null").c_str()), 0);
  EXPECT_NE(
      std::system((std::string("\"") + KARUNEO_ASSETGEN + "\" /dev/null/x 2>/dev/null").c_str()),
      0);
}

}  // namespace
}  // namespace assetgen_test
