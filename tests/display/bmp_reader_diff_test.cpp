// Our BMP reader against SDL2's, which it replaces: the same refusals and the same pixels for the
// fuzz corpus, the game's own bitmaps, files of every header, depth, mask and compression, and
// thousands of damaged copies of them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/bitmap.h"
#include "platform/soft/display/bitmap_decode.h"

namespace host {
// SDL2's reader, built into this test alone under another name.
BitmapResult SdlDecodeBitmapPixels(const std::uint8_t* data, std::size_t size, int& width,
                                   int& height, std::vector<std::uint32_t>& pixels);
}  // namespace host

namespace {

using Bytes = std::vector<std::uint8_t>;

// One whole file in memory. The name ends up in the failure list, so it should be enough to find
// or rebuild the input.
struct Sample {
  std::string name;
  Bytes bytes;
};

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector, not an error.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Sample> FilesIn(const std::filesystem::path& folder) {
  std::vector<Sample> samples;
  // A missing folder gives an empty list, and the callers assert that the list is not empty.
  if (!std::filesystem::is_directory(folder)) return samples;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".bmp")
      samples.push_back({entry.path().filename().string(), ReadFile(entry.path())});
  // Directory order is unspecified, and CompareWithMutations seeds its generator from a sample's
  // index. Sorting lets a reported mutation be repeated on another run.
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.name < b.name; });
  return samples;
}

// Lowest byte first, and only the low `bytes` bytes of the value: 2835 (0x0B13) in four bytes is
// 13 0B 00 00.
void PutLe(Bytes& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites in place and never grows the file. Bytes past the end are dropped: a four-byte field
// at 10 in a 12-byte file changes only bytes 10 and 11.
void SetLe(Bytes& out, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes && at + i < out.size(); ++i)
    out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap file of any header, depth, compression and masks over the stored pixel bytes given.
struct FileShape {
  // 12 selects the core header with its 16-bit sizes. Any other value gives the 40-byte layout,
  // filled up to this length.
  int info_size = 40;
  int width = 1;
  // Negative stores the rows top down, which the core header cannot express.
  int height = 1;
  int bits = 8;
  std::uint32_t compression = 0;
  // Red, green, blue, alpha. Build writes them only when the header is longer than 40 bytes or
  // compression is 3.
  std::uint32_t masks[4] = {0, 0, 0, 0};
  // Written as it stands and independent of palette_entries, so a file can claim more colours than
  // it holds.
  std::uint32_t colours_used = 0;
  int palette_entries = 0;  // written to the file, random colours
  Bytes pixels;
};

// Nothing is checked here: the fields may contradict each other and the pixels are appended
// untouched, which is how files that a reader should refuse get made. The generator is used for
// the palette alone.
Bytes Build(const FileShape& s, std::mt19937& random) {
  const bool core = s.info_size == 12;
  // A 40-byte header has no room for masks, so with compression 3 they follow it as 12 extra
  // bytes. Longer headers hold them inside.
  const bool masks_after = s.info_size == 40 && s.compression == 3;
  // The pixel offset is written before the parts it counts, so it must agree with what is appended
  // below. A 40-byte header with 256 colours gives 14 + 40 + 1024 = 1078; a core header gives 14 +
  // 12 + 768 = 794.
  const std::size_t offset =
      14 + s.info_size + (masks_after ? 12 : 0) + s.palette_entries * (core ? 3 : 4);
  Bytes out{'B', 'M'};
  PutLe(out, static_cast<std::uint32_t>(offset + s.pixels.size()), 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(offset), 4);
  PutLe(out, s.info_size, 4);
  if (core) {
    PutLe(out, s.width, 2);
    PutLe(out, s.height, 2);
    PutLe(out, 1, 2);
    PutLe(out, s.bits, 2);
  } else {
    PutLe(out, static_cast<std::uint32_t>(s.width), 4);
    PutLe(out, static_cast<std::uint32_t>(s.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, s.bits, 2);
    PutLe(out, s.compression, 4);
    PutLe(out, static_cast<std::uint32_t>(s.pixels.size()), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, s.colours_used, 4);
    PutLe(out, 0, 4);
    // Bytes 40 to 55 of the header are the four masks and the rest is zero. A 52-byte header ends
    // after blue; from 56 on alpha is there as well.
    for (int at = 40; at < s.info_size; at += 4)
      PutLe(out, at < 56 ? s.masks[(at - 40) / 4] : 0, 4);
    if (masks_after)
      for (int i = 0; i < 3; ++i) PutLe(out, s.masks[i], 4);
  }
  // Core palettes have three bytes an entry, the others four.
  for (int i = 0; i < s.palette_entries; ++i) PutLe(out, random(), core ? 3 : 4);
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

Bytes RandomBytes(std::mt19937& random, std::size_t count) {
  Bytes out(count);
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

// Run-length data: runs, absolute stretches, line ends, moves, mostly closed by the end code.
Bytes RandomRuns(std::mt19937& random, bool four_bit) {
  Bytes out;
  // Lengths are not matched to the picture: a stream may stop early or run past a row or the last
  // line, and both readers must then behave alike.
  const int ops = 1 + random() % 60;
  for (int i = 0; i < ops; ++i) {
    // Out of eight: three runs, one line end, one move and three absolute stretches.
    switch (random() % 8) {
      case 0:
      case 1:
      case 2:
        // A run's count is at least 1, since a zero there starts an escape. Most runs are 12 or
        // shorter; about a quarter may go up to 255 and overrun the row.
        out.push_back(static_cast<std::uint8_t>(1 + random() % (random() % 4 == 0 ? 255 : 12)));
        out.push_back(static_cast<std::uint8_t>(random()));
        break;
      case 3:
        out.insert(out.end(), {0, 0});
        break;
      case 4:
        // The move escape: up to 11 pixels across and 3 rows on.
        out.insert(out.end(), {0, 2, static_cast<std::uint8_t>(random() % 12),
                               static_cast<std::uint8_t>(random() % 4)});
        break;
      default: {
        // Absolute counts start at 3 because 0, 1 and 2 after a zero byte mean end of line, end of
        // bitmap and move.
        const int count = 3 + random() % 30;
        out.insert(out.end(), {0, static_cast<std::uint8_t>(count)});
        // Four-bit pixels are stored two to a byte, and the stretch is padded to an even length.
        // Five pixels take 3 bytes padded to 4, or 5 padded to 6 at eight bits.
        const int stored = four_bit ? (count + 1) / 2 : count;
        for (int b = 0; b < stored + stored % 2; ++b)
          out.push_back(static_cast<std::uint8_t>(random()));
        break;
      }
    }
  }
  // One stream in ten lacks the end code, so running out of data is covered too.
  if (random() % 10 != 0) out.insert(out.end(), {0, 1});
  return out;
}

// Red, green, blue, alpha in each row. MadeFiles names its files by row index and picks the header
// size from it, so inserting a row renames and reshapes the files after it.
constexpr std::uint32_t kMaskSets[][4] = {
    {0, 0, 0, 0},
    {0x7C00, 0x03E0, 0x001F, 0},
    {0xF800, 0x07E0, 0x001F, 0},
    {0x001F, 0x07E0, 0xF800, 0},
    {0x003F, 0x07C0, 0xF800, 0},
    {0x001F, 0x03E0, 0x7C00, 0},
    {0x0F00, 0x00F0, 0x000F, 0xF000},
    {0xF000, 0x0F00, 0x00F0, 0x000F},
    {0x000F, 0x00F0, 0x0F00, 0xF000},
    {0x00F0, 0x0F00, 0xF000, 0x000F},
    {0x7C00, 0x03E0, 0x001F, 0x8000},
    {0xF800, 0x07C0, 0x003E, 0x0001},
    {0x001F, 0x03E0, 0x7C00, 0x8000},
    {0x003E, 0x07C0, 0xF800, 0x0001},
    {0x0F00, 0x00F0, 0x000F, 0},
    {0x000F, 0x00F0, 0x0F00, 0},
    {0xE0, 0x1C, 0x03, 0},
    {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {0x000000FF, 0x0000FF00, 0x00FF0000, 0},
    {0xFF000000, 0x00FF0000, 0x0000FF00, 0},
    {0x0000FF00, 0x00FF0000, 0xFF000000, 0},
    {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
    {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
    {0x00FF0000, 0x000000FF, 0x0000FF00, 0},  // unusual orders: refused or read by red alone
    {0x000000FF, 0x00FF0000, 0x0000FF00, 0},
    {0x7C00, 0x03E0, 0x001F, 0x0001},
    {0x0000F800, 0x000007E0, 0x0000001F, 0xFFFF0000},
};

// Bytes per pixel when pixels are not packed: 12 and 15 bits take two bytes. Depths below 8 are
// packed, and MadeFiles works out their rows separately.
std::size_t StoredBytes(int bits) { return bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 24 ? 3 : 4; }

// Files of every kind a Windows bitmap can be, small, with random pixels and palettes.
std::vector<Sample> MadeFiles() {
  std::vector<Sample> samples;
  // The fixed seed gives the same files on every run. All of them share this generator, so one
  // more draw changes every file made after it.
  std::mt19937 random(18);
  auto add = [&](const std::string& name, const FileShape& shape) {
    samples.push_back({name, Build(shape, random)});
  };
  const int header_sizes[] = {12, 40, 52, 56, 64, 108, 124};
  const int depths[] = {1, 2, 4, 8, 12, 15, 16, 24, 32};
  for (int info : header_sizes) {
    for (int bits : depths) {
      for (std::uint32_t compression : {0u, 3u}) {
        // The core header has no compression field, so this would only repeat the uncompressed
        // files.
        if (info == 12 && compression != 0) continue;
        // Odd variants are top down where the header allows it, 2 has a shortened palette and 3
        // claims 300 colours.
        for (int variant = 0; variant < 4; ++variant) {
          FileShape s;
          s.info_size = info;
          s.bits = bits;
          s.compression = compression;
          s.width = 1 + random() % 37;
          s.height = 1 + random() % 9;
          if (variant % 2 == 1 && info != 12) s.height = -s.height;
          if (compression == 3) {
            const auto& set = kMaskSets[random() % std::size(kMaskSets)];
            std::copy(set, set + 4, s.masks);
          }
          // Rows are padded to four bytes. Five pixels at 4 bits are 20 bits, so 3 bytes padded to
          // 4; at 12 bits they are 10 bytes padded to 12.
          const std::size_t packed_row =
              bits < 8 ? (s.width * bits + 7) / 8 : s.width * StoredBytes(bits);
          const std::size_t row = (packed_row + 3) / 4 * 4;
          if (bits <= 8) {
            const std::uint32_t full = 1u << bits;
            s.colours_used = variant == 2 ? 1 + random() % full : variant == 3 ? 300 : 0;
            // The table written matches the claim only when the depth can use that many. For the
            // claim of 300 it holds the full set for the depth, 256 entries at 8 bits.
            s.palette_entries =
                s.colours_used != 0 && s.colours_used <= full ? s.colours_used : full;
            // Cleared only after palette_entries was taken from it: a core file can still get a
            // short table, though its header has no field to say so.
            if (info == 12) s.colours_used = 0;
          }
          s.pixels = RandomBytes(random, row * std::abs(s.height));
          // Keep indices inside short palettes often enough that some decode.
          if (bits <= 8 && s.colours_used != 0 && variant == 2)
            for (auto& b : s.pixels) b = 0;
          add("made-" + std::to_string(info) + "-" + std::to_string(bits) + "-" +
                  std::to_string(compression) + "-" + std::to_string(variant),
              s);
        }
      }
    }
  }
  // Every 16-bit value under every mask set, and every 12- and 8-bit one.
  for (std::size_t m = 0; m < std::size(kMaskSets); ++m) {
    for (int bits : {8, 12, 16, 24, 32}) {
      FileShape s;
      s.bits = bits;
      s.compression = 3;
      std::copy(kMaskSets[m], kMaskSets[m] + 4, s.masks);
      // Even rows put the masks after a 40-byte header, odd rows inside a 108-byte one, so both
      // places are read.
      s.info_size = m % 2 == 0 ? 40 : 108;
      s.width = 256;
      // The height makes width times height the number of values: 256, 4096 or 65536. At 256
      // pixels wide each row is a multiple of four bytes at every depth here, so no padding is
      // needed.
      s.height = bits == 8 ? 1 : bits == 12 ? 16 : 256;
      const std::size_t stored = StoredBytes(bits);
      for (int v = 0; v < s.width * s.height; ++v) {
        // 24 and 32 bits have too many values to list, so these are 65536 random ones.
        const std::uint32_t value = bits >= 24 ? static_cast<std::uint32_t>(random()) : v;
        PutLe(s.pixels, value, static_cast<int>(stored));
      }
      add("every-value-" + std::to_string(bits) + "-masks" + std::to_string(m), s);
    }
  }
  // Run-length files of each depth the reader takes them at, most with well-formed streams.
  for (int n = 0; n < 160; ++n) {
    FileShape s;
    // 1 is the eight-bit run-length form, 2 the four-bit one.
    s.compression = n % 2 == 0 ? 1 : 2;
    const int bit_choices[] = {8, 4, 1, 16, 24, 32};
    // Five of every eight files have the depth that belongs to their compression. The rest draw
    // one at random, mostly a mismatch.
    s.bits =
        n % 8 < 5 ? (s.compression == 1 ? 8 : 4) : bit_choices[random() % std::size(bit_choices)];
    s.width = 1 + random() % 40;
    s.height = (1 + random() % 20) * (n % 7 == 0 ? -1 : 1);
    s.info_size = n % 5 == 0 ? 124 : 40;
    if (s.bits <= 8) {
      // Seven colours are fewer than either run-length depth can index, so random runs often name
      // a colour the palette lacks.
      s.colours_used = n % 3 == 0 ? 7 : 0;
      s.palette_entries = s.colours_used != 0 ? 7 : 1 << s.bits;
    }
    // One file in eleven is plain noise. Otherwise the packing follows the compression, even where
    // the depth does not match it.
    s.pixels = n % 11 == 10 ? RandomBytes(random, 1 + random() % 200)
                            : RandomRuns(random, s.compression == 2);
    add("runs-" + std::to_string(n), s);
  }
  return samples;
}

// A damaged copy: flipped bytes, a cut or grown length, or a header field set to a value readers
// trip over.
Bytes Mutate(const Bytes& original, std::mt19937& random) {
  Bytes out = original;
  // Header sizes, depths, small counts and the edges of the signed and unsigned ranges, where size
  // arithmetic tends to go wrong.
  const std::uint32_t interesting[] = {
      0,  1,  2,  3,   4,   5,   8,   12,  15,         16,         24,         32,     40,
      52, 56, 64, 108, 124, 255, 256, 257, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000};
  const int edits = 1 + random() % 3;
  // An earlier edit may have cut the copy to nothing. The loop then has to stop, because the flips
  // take a remainder by the size.
  for (int e = 0; e < edits && !out.empty(); ++e) {
    switch (random() % 6) {
      case 0:
      case 1: {  // flipped bytes, mostly in the headers and the palette
        const int flips = 1 + random() % 8;
        for (int f = 0; f < flips; ++f) {
          // Half the flips fall in the first 128 bytes, or in the whole file if it is shorter,
          // because damage to pixel data seldom changes what a reader decides.
          const std::size_t limit =
              random() % 2 == 0 ? std::min<std::size_t>(out.size(), 128) : out.size();
          // The mask is 1 to 255, never 0, so each flip really changes its byte.
          out[random() % limit] ^= static_cast<std::uint8_t>(1 + random() % 255);
        }
        break;
      }
      case 2:  // cut short
        out.resize(random() % (out.size() + 1));
        break;
      case 3: {  // grown by random bytes
        const Bytes extra = RandomBytes(random, 1 + random() % 64);
        out.insert(out.end(), extra.begin(), extra.end());
        break;
      }
      default: {  // a header field
        // Offsets from the start of the file: pixel offset, header size, width and height, then
        // the core header's 16-bit width, height and depth, then depth, compression and colour
        // count of the longer headers. From 54 on come the masks, or the palette where there are
        // none.
        static constexpr struct {
          std::size_t at;
          int bytes;
        } kFields[] = {{10, 4}, {14, 4}, {18, 4}, {22, 4}, {18, 2}, {20, 2}, {24, 2},
                       {28, 2}, {30, 4}, {46, 4}, {54, 4}, {58, 4}, {62, 4}, {66, 4}};
        const auto& field = kFields[random() % std::size(kFields)];
        const std::uint32_t value = random() % 3 == 0
                                        ? static_cast<std::uint32_t>(random())
                                        : interesting[random() % std::size(interesting)];
        // The field may lie past the end after a cut; SetLe then changes nothing.
        SetLe(out, field.at, value, field.bytes);
        break;
      }
    }
  }
  return out;
}

// Tallies for one test. Each count is a part of the one before it, and they show how far the
// inputs got: agreement means little if both readers refused nearly everything.
struct Reach {
  int inputs = 0;
  int past_header_check = 0;
  int decoded = 0;
  std::vector<std::string> differences;
};

// Both readers over one input, where the header check lets a reader see it at all.
void Compare(const std::string& name, const Bytes& bytes, Reach& reach) {
  ++reach.inputs;
  bool too_large = false;
  // Run before the header check so that a decode of something the check refuses is caught as well.
  const auto through_soft = soft::DecodeBitmap(bytes.data(), bytes.size());
  if (!soft::PlausibleBitmapHeader(bytes.data(), bytes.size(), too_large)) {
    if (through_soft) reach.differences.push_back(name + ": decoded past a refused header");
    return;
  }
  ++reach.past_header_check;
  int ours_w = -1, ours_h = -1, sdl_w = -1, sdl_h = -1;
  std::vector<std::uint32_t> ours, sdl;
  const auto ours_result =
      host::DecodeBitmapPixels(bytes.data(), bytes.size(), ours_w, ours_h, ours);
  const auto sdl_result =
      host::SdlDecodeBitmapPixels(bytes.data(), bytes.size(), sdl_w, sdl_h, sdl);
  std::ostringstream why;
  // The result codes must match exactly, so refusing for different reasons also counts as a
  // difference.
  if (ours_result != sdl_result) {
    why << "ours " << static_cast<int>(ours_result) << ", SDL " << static_cast<int>(sdl_result);
  } else if (ours_result == host::BitmapResult::kDecoded) {
    ++reach.decoded;
    if (ours_w != sdl_w || ours_h != sdl_h) {
      why << "size " << ours_w << "x" << ours_h << " against " << sdl_w << "x" << sdl_h;
    } else if (ours != sdl) {
      // Turns the first differing index back into a position: index 12 in a picture 5 wide is
      // pixel 2,2.
      const auto at = std::mismatch(ours.begin(), ours.end(), sdl.begin()).first - ours.begin();
      why << "pixel " << at % ours_w << "," << at / ours_w << ": " << std::hex << ours[at]
          << " against " << sdl[at];
    } else if (!through_soft || through_soft->pixels != ours) {
      why << "soft::DecodeBitmap does not give the host reader's pixels";
    }
  } else if (through_soft) {
    why << "soft::DecodeBitmap decoded what the reader refused";
  }
  // The branches above exclude each other, so an input adds one line at most, naming the first
  // thing that differed.
  if (!why.str().empty()) reach.differences.push_back(name + ": " + why.str());
}

void CompareWithMutations(const std::vector<Sample>& samples, int mutations_each, Reach& reach) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    Compare(samples[i].name, samples[i].bytes, reach);
    // A fresh generator for each sample, seeded by its index. Raising mutations_each keeps the
    // earlier mutations as they were, but moving a sample in the list changes its damage.
    std::mt19937 random(static_cast<std::uint32_t>(1000 + i));
    for (int m = 0; m < mutations_each; ++m)
      Compare(samples[i].name + " mutation " + std::to_string(m), Mutate(samples[i].bytes, random),
              reach);
  }
}

void ExpectSame(const Reach& reach, const char* what) {
  // Printed on success too, so a drop in how many inputs reach the readers can be seen.
  std::cout << what << ": " << reach.inputs << " inputs, " << reach.past_header_check
            << " past the header check, " << reach.decoded << " decoded by both\n";
  std::string listed;
  // Twenty are enough to start from; the total is given beside them.
  for (std::size_t i = 0; i < reach.differences.size() && i < 20; ++i)
    listed += "  " + reach.differences[i] + "\n";
  EXPECT_TRUE(reach.differences.empty())
      << reach.differences.size() << " inputs differ, among them:\n"
      << listed;
}

TEST(BmpReaderAgainstSdl, CorpusAndGameBitmapsAndTheirMutations) {
  std::vector<Sample> samples =
      FilesIn(std::filesystem::path(KARUNEO_SOURCE_DIR) / "fuzz/corpus/bitmap");
  ASSERT_FALSE(samples.empty()) << "no fuzz corpus";
  const char* run_dir = std::getenv("KARUNEO_RUN_DIR");
  // Without the variable the test fails instead of skipping, so a run that lacks the game's
  // bitmaps cannot pass unnoticed.
  ASSERT_NE(run_dir, nullptr) << "KARUNEO_RUN_DIR names the folder of the game's generated files";
  const std::vector<Sample> game = FilesIn(std::filesystem::path(run_dir) / "bmp");
  ASSERT_FALSE(game.empty()) << "no generated bitmaps in " << run_dir << "/bmp";
  // The prefix tells these apart from corpus files of the same name.
  for (const Sample& s : game) samples.push_back({"game " + s.name, s.bytes});
  Reach reach;
  CompareWithMutations(samples, 200, reach);
  ExpectSame(reach, "corpus and game bitmaps");
  // A floor on the total, mutations included: it stops the test passing because both readers
  // refused everything. It does not prove that each original decoded.
  EXPECT_GE(reach.decoded, static_cast<int>(samples.size()));
}

TEST(BmpReaderAgainstSdl, EveryHeaderDepthMaskAndCompression) {
  const std::vector<Sample> samples = MadeFiles();
  Reach reach;
  // Eight each is enough here: there are 778 made files, so about 7,000 inputs.
  CompareWithMutations(samples, 8, reach);
  ExpectSame(reach, "made files");
  // Only half, since many made files pair depths, masks and compressions that a reader may refuse.
  EXPECT_GE(reach.decoded, static_cast<int>(samples.size()) / 2);
}

}  // namespace
