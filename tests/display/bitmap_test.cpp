// Bitmaps: decoding every depth, loading files, copying onto surfaces with colour matching, and
// files that are damaged.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/soft/display/bitmap_decode.h"
#include "tests/display/bmp_writer.h"
#include "tests/display/display_fixture.h"

namespace display_test {
namespace {

// Checks soft::DecodeBitmap on BMP files built in memory, then takes saved files through
// LoadImageA and StretchBlt onto surfaces. WriteBmp supplies uncompressed images, while RleRows
// and Rle400 write run-length files field by field. The decoder tests compare the pixels, or the
// refusal, with what the generating lambda or the damage calls for. The drawing tests open a
// screen, save a file and load it, then read the target back with At(), as palette indexes at 8
// bits and RGB values at 32.
void Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are flushed before a
  // test loads the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

HBITMAP Load(const char* name) {
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

std::optional<soft::DecodedBitmap> Decode(const std::vector<std::uint8_t>& bytes) {
  return soft::DecodeBitmap(bytes.data(), bytes.size());
}

// Four colours and where their nearest cube entries are.
const std::vector<std::uint32_t> kFour = {0xFA0505, 0x0000FA, 0x0A0A0A, 0x00FF00};
// The values fit three bits of red, three of green and two of blue: 0xFA0505 gives 7 * 32 = 224,
// 0x00FF00 gives 7 * 4 = 28 and 0x0000FA gives 3.
const std::uint32_t kFourNearest[] = {224, 3, 0, 28};

TEST(DecodeBitmap, ReadsEveryDepthAndHeader) {
  struct Case {
    const char* what;
    BmpLayout layout;
    std::function<std::uint32_t(int, int)> rgb;  // what must come out
  };
  // Row 1 starts at index 2 while row 0 starts at 0, so rows read in the wrong order show up even
  // in a two-row picture.
  auto four = [](int x, int y) { return static_cast<std::uint32_t>((x + 2 * y) % 4); };
  std::vector<std::uint32_t> sixteen;
  for (std::uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x0F0F0F + 0x10);
  // Each 5-bit channel is either 0 or 31, so the expected 8-bit value is 0 or 255 however the
  // reader widens the values between.
  auto rgb555 = [](int x, int y) -> std::uint32_t {
    return ((x & 1) ? 0x7C00 : 0) | ((y & 1) ? 0x03E0 : 0) | ((x & 2) ? 0x001F : 0);
  };
  auto rgb888 = [](int x, int y) {
    return static_cast<std::uint32_t>(x * 0x112233 + y * 0x030201) & 0xFFFFFF;
  };
  // Several widths leave rows that need padding: 13 one-bit pixels take 2 bytes padded to 4, and 5
  // eight-bit pixels take 5 padded to 8. A reader that ignored the padding would shift the later
  // rows.
  const Case cases[] = {
      {"1 bit",
       {1, 13, 3, false, 40, {0x000000, 0xFFFFFF}, [](int x, int y) { return (x + y) & 1u; }},
       [](int x, int y) { return (x + y) & 1 ? 0xFFFFFFu : 0u; }},
      {"4 bits",
       {4, 7, 3, false, 40, sixteen, [](int x, int y) { return (x + 3u * y) % 16; }},
       [&](int x, int y) { return sixteen[(x + 3 * y) % 16]; }},
      {"8 bits",
       {8, 5, 2, false, 40, kFour, four},
       [&](int x, int y) { return kFour[four(x, y)]; }},
      {"8 bits top-down",
       {8, 5, 2, true, 40, kFour, four},
       [&](int x, int y) { return kFour[four(x, y)]; }},
      {"8 bits, core header",
       {8, 5, 2, false, 12, kFour, four},
       [&](int x, int y) { return kFour[four(x, y)]; }},
      {"16 bits",
       {16, 5, 2, false, 40, {}, rgb555},
       [&](int x, int y) {
         return ((x & 1) ? 0xFF0000u : 0) | ((y & 1) ? 0x00FF00u : 0) | ((x & 2) ? 0xFFu : 0);
       }},
      {"24 bits", {24, 3, 3, false, 40, {}, rgb888}, rgb888},
      {"24 bits, V4 header", {24, 3, 3, false, 108, {}, rgb888}, rgb888},
      {"32 bits", {32, 3, 2, false, 40, {}, rgb888}, rgb888},
      {"8 bits, V5 header",
       {8, 5, 2, false, 124, kFour, four},
       [&](int x, int y) { return kFour[four(x, y)]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = Decode(WriteBmp(c.layout));
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width, c.layout.width);
    ASSERT_EQ(decoded->height, c.layout.height);
    for (int y = 0; y < c.layout.height; ++y)
      for (int x = 0; x < c.layout.width; ++x)
        EXPECT_EQ(decoded->pixels[y * c.layout.width + x], c.rgb(x, y)) << x << "," << y;
  }
}

TEST(DecodeBitmap, RefusesDamagedFilesWithinTheirBytes) {
  // This is 102 bytes long: 14 + 40 of headers, 16 of colour table, then four rows of 5 pixels
  // padded to 8.
  const std::vector<std::uint8_t> good =
      WriteBmp({8, 5, 4, false, 40, kFour, [](int x, int) { return x % 4u; }});
  ASSERT_TRUE(Decode(good).has_value());
  // Every shorter file: headers, colour table or pixels cut off. Each is copied to a buffer of
  // its own length so a read past it shows under the address sanitizer.
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Lengths 99 to 101 lose nothing but the padding of the last stored row, and they must be
    // refused too.
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(Decode(cut).has_value()) << n << " bytes";
  }
  // Overwrites one field in little-endian order and keeps the length, so a case differs from a
  // readable file in that field alone. The range from `at` must stay within the copy.
  auto patched = [&](std::size_t at, std::uint32_t value, int bytes) {
    std::vector<std::uint8_t> copy = good;
    for (int i = 0; i < bytes; ++i) copy[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return copy;
  };
  // The offsets are those of the BMP headers: 10 pixel offset, 14 info header size, 18 width, 22
  // height, 28 bit depth, 46 colour count. With a count of 2 the pixels still hold indexes 2 and
  // 3; a count of 200 needs 800 bytes of table. INT_MIN has no positive counterpart in an int, and
  // a width of 16384 over 4 rows claims 65,536 pixels where 32 bytes are stored.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"signature", patched(0, 'X', 1)},
      {"zero width", patched(18, 0, 4)},
      {"width past the limit", patched(18, 20000, 4)},
      {"height past the limit", patched(22, static_cast<std::uint32_t>(-20000), 4)},
      {"height INT_MIN", patched(22, 0x80000000u, 4)},
      {"huge claimed size, tiny file", patched(18, 16384, 4)},
      {"zero bits", patched(28, 0, 2)},
      {"pixels past the end", patched(10, 0xFFFFFF00u, 4)},
      {"index outside a two-colour table", patched(46, 2, 4)},
      {"info header longer than the file", patched(14, 0x7FFFFFFF, 4)},
      {"more colours than the file holds", patched(46, 200, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Decode(c.bytes).has_value());
  }
  EXPECT_FALSE(soft::DecodeBitmap(nullptr, 100).has_value());
}

// An 8-bit RLE bitmap whose every row is one colour, coded in runs of at most 255 pixels.
std::vector<std::uint8_t> RleRows(int width, int height) {
  std::vector<std::uint8_t> runs;
  for (int y = 0; y < height; ++y) {
    // A run's count is one byte, so a row of 2048 becomes eight runs of 255 and one of 8.
    for (int left = width; left > 0; left -= 255) {
      runs.push_back(static_cast<std::uint8_t>(std::min(left, 255)));
      runs.push_back(static_cast<std::uint8_t>(y & 1));
    }
    runs.insert(runs.end(), {0, 0});  // end of line
  }
  runs.insert(runs.end(), {0, 1});  // end of bitmap
  std::vector<std::uint8_t> out = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + 2 * 4;
  PutLe(out, offset + static_cast<std::uint32_t>(runs.size()), 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  for (const std::uint32_t field :
       {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
    PutLe(out, field, 4);
  PutLe(out, 1, 2);
  PutLe(out, 8, 2);
  for (const std::uint32_t field : {1u, static_cast<std::uint32_t>(runs.size()), 0u, 0u, 2u, 0u})
    PutLe(out, field, 4);
  PutLe(out, 0x000000, 4);
  PutLe(out, 0xFFFFFF, 4);
  out.insert(out.end(), runs.begin(), runs.end());
  return out;
}

// A 400 x 400 8-bit RLE picture of 256 colours, coded as `codes`.
std::vector<std::uint8_t> Rle400(const std::vector<std::uint8_t>& codes) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  PutLe(out, offset + static_cast<std::uint32_t>(codes.size()), 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  for (const std::uint32_t field : {40u, 400u, 400u}) PutLe(out, field, 4);
  PutLe(out, 1, 2);
  PutLe(out, 8, 2);
  // The colour count of 0 stands for the full 256 at 8 bits.
  for (const std::uint32_t field : {1u, static_cast<std::uint32_t>(codes.size()), 0u, 0u, 0u, 0u})
    PutLe(out, field, 4);
  for (std::uint32_t i = 0; i < 256; ++i) PutLe(out, i * 0x010101, 4);
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

TEST(DecodeBitmap, ARunLengthPictureThatSkipsAndEndsEarlyIsRead) {
  // 100 rows up and 100 pixels right, 50 pixels of colour 5, the end: 1,086 bytes in all.
  const std::vector<std::uint8_t> skipping = Rle400({0, 2, 100, 100, 50, 5, 0, 1});
  ASSERT_EQ(skipping.size(), 1086u);
  // The same picture written out with ends of lines and a run of colour 0.
  std::vector<std::uint8_t> codes;
  for (int row = 0; row < 100; ++row) codes.insert(codes.end(), {0, 0});
  codes.insert(codes.end(), {100, 0, 50, 5, 0, 1});
  const auto by_deltas = Decode(skipping);
  const auto by_lines = Decode(Rle400(codes));
  ASSERT_TRUE(by_lines.has_value());
  ASSERT_TRUE(by_deltas.has_value());
  // Pixels jumped over must equal those drawn as colour 0, and both pictures leave the rest
  // unwritten.
  EXPECT_EQ(by_deltas->pixels, by_lines->pixels);
  // Rows are coded bottom up, so 100 rows above the bottom one is row 400 - 1 - 100 = 299 from the
  // top.
  EXPECT_EQ(by_deltas->pixels[299 * 400 + 100], 0x050505u);
}

TEST(DecodeBitmap, WhatAPictureMayCostIsBounded) {
  // 2048 x 2048 pixels is the most; one row more is refused before anything is decoded, like
  // the 2 MiB file that claims 16384 x 16384 and would take gigabytes.
  const auto most = Decode(RleRows(2048, 2048));
  ASSERT_TRUE(most.has_value());
  EXPECT_EQ(most->pixels.size(), 2048u * 2048u);
  EXPECT_NE(most->pixels[0], most->pixels[2048]) << "rows of alternating colours";
  // Both sizes are just past 2048 * 2048 = 4,194,304 pixels: 2048 * 2049 is 4,196,352 and 16384 *
  // 257 is 4,210,688. The second is wide but short, so the product is what is tested.
  for (const auto& [width, height] : {std::pair{2048, 2049}, std::pair{16384, 257}}) {
    // Starts as a different reason, so kTooLarge below can have come from nothing but the call.
    soft::BitmapRefusal why = soft::BitmapRefusal::kDamaged;
    const std::vector<std::uint8_t> bytes = RleRows(width, height);
    EXPECT_FALSE(soft::DecodeBitmap(bytes.data(), bytes.size(), &why).has_value());
    EXPECT_EQ(why, soft::BitmapRefusal::kTooLarge) << width << " x " << height;
  }
  std::ifstream bomb(std::string(KARUNEO_SOURCE_DIR) + "/fuzz/corpus/bitmap/rle8_bomb.bmp",
                     std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(bomb)), {});
  // A corpus file that did not open would leave `bytes` empty, and this stops the test there.
  ASSERT_GT(bytes.size(), 2u << 20);
  soft::BitmapRefusal why = soft::BitmapRefusal::kDamaged;
  EXPECT_FALSE(soft::DecodeBitmap(bytes.data(), bytes.size(), &why).has_value());
  EXPECT_EQ(why, soft::BitmapRefusal::kTooLarge);
}

class BitmapTest : public DisplayTest {
 protected:
  // Copies the file's bitmap one to one onto a new surface as the graphics layer does.
  DirectDrawSurface* Draw(const char* name, int w, int h) {
    HBITMAP bitmap = Load(name);
    // ASSERT macros need a void function, so a failed load is reported here and returns null,
    // which the callers then assert on.
    EXPECT_NE(bitmap, nullptr);
    if (bitmap == nullptr) return nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    // The bitmap the context started with is kept and put back before the deletes below, since GDI
    // will not delete a bitmap still selected into a context.
    HGDIOBJ kept = SelectObject(memory, bitmap);
    EXPECT_NE(kept, nullptr);
    BITMAP info{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmWidth, w);
    EXPECT_EQ(info.bmHeight, h);
    DirectDrawSurface* surface = Offscreen(w, h);
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_TRUE(StretchBlt(dc, 0, 0, w, h, memory, 0, 0, w, h, SRCCOPY));
    // GetDC keeps the surface locked, so the context must be given back before the caller reads
    // the pixels.
    surface->ReleaseDC(dc);
    SelectObject(memory, kept);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(bitmap));
    return surface;
  }
};

// The file's indexes are not the screen's: stored index 0 is 0xFA0505 and must arrive as 224, so
// copying indexes straight across would fail.
TEST_F(BitmapTest, EightBitFileMatchedToThePaletteInEffect) {
  OpenScreen();
  Save("bmp_test/eight.bmp",
       WriteBmp({8, 5, 3, false, 40, kFour, [](int x, int y) { return (x + y) % 4u; }}));
  DirectDrawSurface* s = Draw("bmp_test\\eight.bmp", 5, 3);  // the Windows-style name
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(s, x, y), kFourNearest[(x + y) % 4]) << x << "," << y;
}

TEST_F(BitmapTest, TwentyFourBitFileAtEightAndThirtyTwoBits) {
  auto colour = [](int x, int y) -> std::uint32_t {
    const std::uint32_t table[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFEFEFE, 0x010101};
    return table[(x + 3 * y) % 6];
  };
  Save("bmp_test/deep.bmp", WriteBmp({24, 3, 3, false, 40, {}, colour}));
  OpenScreen();
  DirectDrawSurface* s = Draw("bmp_test\\deep.bmp", 3, 3);
  ASSERT_NE(s, nullptr);
  // 0x123456 is (18, 52, 86): red 18 lies between the levels 0 and 36, and the lower index wins.
  const std::uint32_t nearest[] = {224, 28, 3, 5, 255, 0};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(s, x, y), nearest[(x + 3 * y) % 6]) << x << "," << y;

  Reopen(32);
  s = Draw("bmp_test\\deep.bmp", 3, 3);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(s, x, y), colour(x, y)) << x << "," << y;
}

TEST_F(BitmapTest, StretchBltScalesAndStaysOnTheSurface) {
  OpenScreen(32);
  Save("bmp_test/two.bmp", WriteBmp({24, 2, 2, false, 40, {}, [](int x, int y) {
                                       return static_cast<std::uint32_t>(0x10 * (1 + x + 2 * y));
                                     }}));
  HBITMAP bitmap = Load("bmp_test\\two.bmp");
  ASSERT_NE(bitmap, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(memory, bitmap);
  HDC dc = nullptr;
  ASSERT_EQ(back_->GetDC(&dc), DD_OK);
  EXPECT_TRUE(StretchBlt(dc, 1, 1, 4, 4, memory, 0, 0, 2, 2, SRCCOPY));
  // On the 640 x 480 surface, columns 638 and 639 of rows 478 and 479 remain, and they come from
  // source (0, 0).
  EXPECT_TRUE(StretchBlt(dc, 638, 478, 4, 4, memory, 0, 0, 2, 2, SRCCOPY));  // cut
  EXPECT_TRUE(StretchBlt(dc, 100, 100, 4, 4, memory, 1, 1, 2, 2, SRCCOPY));  // half outside
  // The refused call targets (0, 0) to (3, 3), and the loop below expects (0, 0) still to be 0, so
  // it must leave the surface alone.
  EXPECT_FALSE(StretchBlt(dc, 0, 0, 4, 4, memory, 0, 0, 2, 2, 0x00EE0086));  // not SRCCOPY
  back_->ReleaseDC(dc);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
      // Pixel (4, 3) maps to source (1, 1): 0x10 * (1 + 1 + 2) = 0x40.
      EXPECT_EQ(At(back_, x, y), inside ? 0x10u * (1 + (x - 1) / 2 + 2 * ((y - 1) / 2)) : 0u)
          << x << "," << y;
    }
  EXPECT_EQ(At(back_, 639, 479), 0x10u);
  EXPECT_EQ(At(back_, 100, 100), 0x40u);  // source (1, 1)
  EXPECT_EQ(At(back_, 102, 100), 0u);     // source (2, 1) is not there
  SelectObject(memory, kept);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

TEST_F(BitmapTest, OnlyFilesAreLoaded) {
  Save("bmp_test/one.bmp", WriteBmp({8, 1, 1, false, 40, kFour, [](int, int) { return 0u; }}));
  EXPECT_EQ(LoadImageA(nullptr, "bmp_test\\one.bmp", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
            nullptr);  // a resource: the program has none
  EXPECT_EQ(LoadImageA(nullptr, "bmp_test\\one.bmp", 1, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(Load("bmp_test\\missing.bmp"), nullptr);
  EXPECT_EQ(Load(nullptr), nullptr);
  std::vector<std::uint8_t> cut =
      WriteBmp({24, 40, 40, false, 40, {}, [](int, int) { return 0u; }});
  // The headers stay whole: 4,854 bytes shrink to 2,427, which ends inside the pixel rows.
  cut.resize(cut.size() / 2);
  Save("bmp_test/cut.bmp", cut);
  EXPECT_EQ(Load("bmp_test\\cut.bmp"), nullptr);
  HBITMAP one = Load("bmp_test\\one.bmp");
  ASSERT_NE(one, nullptr);
  // With no buffer the call answers the size needed, whatever count is passed; with a buffer and a
  // count one byte short it returns 0.
  EXPECT_EQ(GetObjectA(one, sizeof(BITMAP) - 1, nullptr), static_cast<int>(sizeof(BITMAP)));
  BITMAP small{};
  EXPECT_EQ(GetObjectA(one, sizeof(BITMAP) - 1, &small), 0);
  EXPECT_TRUE(DeleteObject(one));
}

}  // namespace
}  // namespace display_test
