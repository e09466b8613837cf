// The RIFF walk over exact-size images: what it finds, what it refuses, and that it reads
// nothing past the image.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

using sound_test::Bytes;
using sound_test::Chunk;
using sound_test::Cp;
using sound_test::ExactImage;
using sound_test::FmtData;
using sound_test::Riff;

// Runs DSParseWave over small waves built in memory and checks its result, the places it hands
// back and its debug lines. Parse makes one call over a fresh exact-size image and turns the
// pointers into offsets, so expected values can be counted by hand from the chunk sizes. The table
// tests feed it whole images: a refused one must give 0 and a single message, an accepted one 1,
// the right places and no message. The last test calls DSParseWave directly, because Parse cannot
// pass null output places.
struct Parsed {
  int result;
  std::ptrdiff_t format_at;  // offsets into the image, -1 for null
  std::ptrdiff_t data_at;
  DWORD size;
  std::vector<std::string> lines;
};

Parsed Parse(const Bytes& bytes) {
  // The tables call this many times in one test; clearing first means the lines belong to this
  // call alone.
  headless::ClearRecords();
  const ExactImage image(bytes);
  // Address 1 and size 99 are results no image here can give, so an output the parser leaves
  // untouched shows up as a wrong value instead of passing for null or 0.
  const WAVEFORMATEX* format = reinterpret_cast<const WAVEFORMATEX*>(1);
  const BYTE* data = reinterpret_cast<const BYTE*>(1);
  DWORD size = 99;
  const int result = DSParseWave(image.data(), image.size(), &format, &data, &size);
  const auto offset = [&](const void* p) -> std::ptrdiff_t {
    return p == nullptr ? -1 : static_cast<const BYTE*>(p) - image.data();
  };
  return {result, offset(format), offset(data), size, headless::DebugLines()};
}

// Drops bytes from the end but leaves the RIFF length inside as it was. The good wave is 12 + 24 +
// 14 = 50 bytes, so cutting one leaves 49 under a length that still promises 50.
Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

class WaveParse : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
};

TEST_F(WaveParse, FindsFormatAndDataOfAPlainWave) {
  const Parsed p = Parse(Riff({{"fmt ", FmtData(1, 22050, 8)}, {"data", Bytes(6, 0x80)}}));
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.format_at, 20);
  EXPECT_EQ(p.data_at, 44);
  EXPECT_EQ(p.size, 6u);
  EXPECT_TRUE(p.lines.empty());
}

TEST_F(WaveParse, RefusedImagesSayWhy) {
  const Bytes good = Riff({{"fmt ", FmtData(1, 22050, 8)}, {"data", Bytes(6, 0x80)}});
  Bytes not_riff = good;
  not_riff[0] = 'X';
  // Sizes such as 0xFFFFFFF0 catch a bounds check that adds in 32 bits: 44 + 0xFFFFFFF0 wraps to
  // 28, which looks in range. The half header case sets the RIFF length to 4 + 24 + 6: form type,
  // whole fmt chunk, six of a header's eight bytes.
  const struct {
    const char* what;
    Bytes image;
    const char* line;
  } cases[] = {
      {"not RIFF", not_riff, "★DSParseWave : Unmatched RIFF form ID !!\n"},
      {"not WAVE", Riff({{"fmt ", FmtData(1, 22050, 8)}}, "AVI "),
       "★DSParseWave : Unmatched SOUND type !!\n"},
      {"fmt of 12 bytes", Riff({{"fmt ", FmtData(1, 22050, 8, 12)}, {"data", Bytes(4)}}),
       "★DSParseWave : SOUND format Error !!\n"},
      {"zero-length", {}, "★DSParseWave : RIFF size Error !!\n"},
      {"three bytes", Bytes{'R', 'I', 'F'}, "★DSParseWave : RIFF size Error !!\n"},
      {"no form", Cut(good, 10), "★DSParseWave : RIFF size Error !!\n"},
      {"truncated file", Cut(good, good.size() - 1), "★DSParseWave : RIFF size Error !!\n"},
      {"RIFF length past the image",
       Riff({{"fmt ", FmtData(1, 22050, 8)}, {"data", Bytes(6)}}, "WAVE", 0x7FFFFFF0),
       "★DSParseWave : RIFF size Error !!\n"},
      {"chunk header cut in half",
       Riff({{"fmt ", FmtData(1, 22050, 8)}, {"LI", {}, 0}}, "WAVE", 4 + 24 + 6),
       "★DSParseWave : Chunk size Error !!\n"},
      {"data size past the image",
       Riff({{"fmt ", FmtData(1, 22050, 8)}, {"data", Bytes(6), 0xFFFFFFF0}}),
       "★DSParseWave : Chunk size Error !!\n"},
      {"skipped chunk past the image",
       Riff({{"LIST", Bytes(2), 1000}, {"fmt ", FmtData(1, 22050, 8)}}),
       "★DSParseWave : Chunk size Error !!\n"},
      {"fmt of 14 bytes at the very end",
       Riff({{"data", Bytes(4)}, {"fmt ", FmtData(1, 8000, 8, 14)}}),
       "★DSParseWave : Chunk size Error !!\n"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.image);
    EXPECT_EQ(p.result, 0) << c.what;
    // Comparing with a one-element list also fails a parse that reports a second message after the
    // first.
    EXPECT_EQ(p.lines, std::vector<std::string>{Cp(c.line)}) << c.what;
  }
}

TEST_F(WaveParse, TheWalkFollowsTheChunkRules) {
  // Offsets count 12 bytes of RIFF header, then 8 of header before each chunk's data. With a
  // padded LIST of 3 bytes, fmt lands at 20 + 4 + 8 = 32 and data at 32 + 16 + 8 = 56.
  const struct {
    const char* what;
    Bytes image;
    std::ptrdiff_t format_at, data_at;
    DWORD size;
  } cases[] = {
      // Both found; the walk ends at the fmt chunk, so the broken chunk after it is never seen.
      {"data before fmt",
       Riff({{"data", Bytes(4)}, {"fmt ", FmtData(1, 8000, 8)}, {"junk", Bytes(2), 1000}}), 32, 20,
       4},
      {"odd chunk padded",
       Riff({{"LIST", Bytes(3)}, {"fmt ", FmtData(1, 8000, 8)}, {"data", Bytes(5)}}), 32, 56, 5},
      {"odd data at the end without its pad byte",
       Cut(Riff({{"fmt ", FmtData(1, 8000, 8)}, {"data", Bytes(5)}}, "WAVE", 41), 49), 20, 44, 5},
      {"fmt of 14 bytes with more image after it",
       Riff({{"fmt ", FmtData(1, 8000, 8, 14)}, {"data", Bytes(4)}}), 20, 42, 4},
      {"empty data before fmt replaced by a later one",
       Riff({{"data", {}}, {"fmt ", FmtData(1, 8000, 8)}, {"data", Bytes(2)}}), 28, 52, 2},
      {"empty data after fmt ends the walk",
       Riff({{"fmt ", FmtData(1, 8000, 8)}, {"data", {}}, {"data", Bytes(2)}}), 20, 44, 0},
      {"first fmt wins",
       Riff({{"fmt ", FmtData(1, 8000, 8)}, {"fmt ", FmtData(2, 8000, 8)}, {"data", Bytes(2)}}), 20,
       68, 2},
      {"no data chunk", Riff({{"fmt ", FmtData(1, 8000, 8)}}), 20, -1, 0},
      {"nothing but the header", Riff({}), -1, -1, 0},
      {"trailing bytes past the RIFF length",
       [] {
         Bytes b = Riff({{"fmt ", FmtData(1, 8000, 8)}});
         // Appended after the RIFF length was written, so this well-formed data chunk lies outside
         // it and must stay unfound.
         b.insert(b.end(), {'d', 'a', 't', 'a', 2, 0, 0, 0, 1, 2});
         return b;
       }(),
       20, -1, 0},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.image);
    EXPECT_EQ(p.result, 1) << c.what;
    EXPECT_EQ(p.format_at, c.format_at) << c.what;
    EXPECT_EQ(p.data_at, c.data_at) << c.what;
    EXPECT_EQ(p.size, c.size) << c.what;
    EXPECT_TRUE(p.lines.empty()) << c.what;
  }
}

TEST_F(WaveParse, AbsentPlacesAreLeftOutOfTheWalk) {
  // The 12-byte fmt comes last, so the result tells whether the walk got that far: 1 if it stopped
  // earlier, 0 if it judged the fmt.
  const ExactImage image(
      Riff({{"data", Bytes(4)}, {"LIST", Bytes(2)}, {"fmt ", FmtData(1, 8000, 8, 12)}}));
  const BYTE* data = nullptr;
  DWORD size = 0;
  // Without a format place the walk ends at the data chunk and the short fmt is never judged.
  EXPECT_EQ(DSParseWave(image.data(), image.size(), nullptr, &data, &size), 1);
  EXPECT_EQ(data, image.data() + 20);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(DSParseWave(image.data(), image.size(), nullptr, nullptr, nullptr), 1);
  const WAVEFORMATEX* format = nullptr;
  // Asking for the format alone takes the walk past the data chunk to the short fmt, which refuses
  // the image.
  EXPECT_EQ(DSParseWave(image.data(), image.size(), &format, nullptr, nullptr), 0);
}

}  // namespace
