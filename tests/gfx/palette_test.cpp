// The 3-3-2 table, the colour count rule, and palettes read from bitmap files and resources.
#include <cstring>

#include "gfx/palette_bytes.h"
#include "platform/headless/headless.h"
#include "tests/gfx/gfx_fixture.h"

// Found by the test macros through the entry type's own (global) namespace.
static std::ostream& operator<<(std::ostream& out, const PALETTEENTRY& e) {
  return out << "(" << int(e.peRed) << ", " << int(e.peGreen) << ", " << int(e.peBlue) << ", "
             << int(e.peFlags) << ")";
}

namespace gfx_test {
namespace {

struct Rgb {
  int red, green, blue, flags;
};
bool operator==(const Rgb& a, const PALETTEENTRY& b) {
  return a.red == b.peRed && a.green == b.peGreen && a.blue == b.peBlue && a.flags == b.peFlags;
}
std::ostream& operator<<(std::ostream& out, const Rgb& e) {
  return out << "(" << e.red << ", " << e.green << ", " << e.blue << ", " << e.flags << ")";
}
Rgb Of(const PALETTEENTRY& e) { return Rgb{e.peRed, e.peGreen, e.peBlue, e.peFlags}; }

// Entry i of DistinctColours as the palette must hold it after the swap.
Rgb Distinct(int i) { return Rgb{i, 255 - i, i / 2, i & 1 ? 7 : 0}; }

std::vector<PALETTEENTRY> Table332() {
  std::vector<PALETTEENTRY> table(256);
  gfx::FillPalette332(table.data());
  return table;
}

TEST(Palette332, SampleEntries) {
  const struct {
    int index;
    Rgb rgb;
  } cases[] = {{0, {0, 0, 0, 0}},       {1, {0, 0, 85, 0}},        {3, {0, 0, 255, 0}},
               {4, {0, 36, 0, 0}},      {28, {0, 255, 0, 0}},      {32, {36, 0, 0, 0}},
               {100, {109, 36, 0, 0}},  {146, {146, 146, 170, 0}}, {224, {255, 0, 0, 0}},
               {227, {255, 0, 255, 0}}, {255, {255, 255, 255, 0}}};
  const std::vector<PALETTEENTRY> table = Table332();
  for (const auto& c : cases) EXPECT_EQ(c.rgb, table[c.index]) << "entry " << c.index;
}

TEST(ColourCount, Rule) {
  const struct {
    bool accepted;
    std::uint16_t bits;
    std::uint32_t clr_used;
    int n;
  } cases[] = {{false, 8, 0, 0},  {true, 8, 0, 256},   {true, 4, 0, 16},    {true, 1, 0, 2},
               {true, 8, 17, 17}, {true, 8, 300, 256}, {true, 4, 300, 256}, {true, 16, 0, 0},
               {true, 24, 5, 0},  {true, 0, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(gfx::ColourCount(c.accepted, c.bits, c.clr_used), c.n)
        << c.accepted << " " << c.bits << " " << c.clr_used;
  }
}

// A resource holds the info header and the colour table biSize bytes in; longer headers count.
TEST(PaletteResource, LongHeaderAcceptedAndBounded) {
  BmpLayout layout;
  layout.header_size = 124;
  layout.colours = DistinctColours(256);
  std::vector<std::uint8_t> file = EncodeBmp(layout);
  const std::vector<std::uint8_t> resource(file.begin() + 14, file.end());

  std::vector<PALETTEENTRY> palette = Table332();
  EXPECT_EQ(gfx::ApplyPaletteResource(resource.data(), resource.size(), palette.data()), 256);
  EXPECT_EQ(Distinct(0), palette[0]);
  EXPECT_EQ((Rgb{255, 0, 127, 0}), palette[255]);  // flags are 0 from a resource

  // Cut inside entry 3: only the three whole entries are taken, the rest stay 3-3-2.
  palette = Table332();
  EXPECT_EQ(gfx::ApplyPaletteResource(resource.data(), 124 + 3 * 4 + 2, palette.data()), 3);
  EXPECT_EQ((Rgb{2, 253, 1, 0}), palette[2]);
  EXPECT_EQ(Of(Table332()[3]), palette[3]);

  // Shorter than a header, or a header claiming more than the resource has: nothing taken.
  palette = Table332();
  EXPECT_EQ(gfx::ApplyPaletteResource(resource.data(), 39, palette.data()), 0);
  std::vector<std::uint8_t> liar = resource;
  liar[0] = 0xFF;  // biSize far past the end
  liar[1] = 0xFF;
  EXPECT_EQ(gfx::ApplyPaletteResource(liar.data(), liar.size(), palette.data()), 0);
  EXPECT_EQ(0, std::memcmp(palette.data(), Table332().data(), 1024));
}

class PaletteFileTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    InitDisplay(8);
  }
  // Writes the bytes as "bmp\\pal.bmp" and loads the palette from it.
  void Load(const std::vector<std::uint8_t>& bytes) {
    WriteFileBytes("bmp\\pal.bmp", bytes);
    DDSetPalette("bmp\\pal.bmp");
  }
  // The palette entry made of the file's bytes at `offset`, as read.
  static Rgb Raw(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return Rgb{bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
  }
};

TEST_F(PaletteFileTest, EightBitFileGivesAll256ColoursSwapped) {
  BmpLayout layout;
  layout.colours = DistinctColours(256);
  Load(EncodeBmp(layout));
  for (int i : {0, 1, 100, 255}) EXPECT_EQ(Distinct(i), pePalette[i]) << "entry " << i;
  // The palette reaches the screen: a flipped black back buffer shows entry 0's colour.
  lpPrimary->Flip(nullptr, DDFLIP_WAIT);
  ASSERT_FALSE(headless::LastPictureRgb().empty());
  EXPECT_EQ(headless::LastPictureRgb()[0], 0x0000FF00u);
}

TEST_F(PaletteFileTest, FourBitFileSwapsSixteenAndKeepsTheRestAsRead) {
  BmpLayout layout;
  layout.bits = 4;
  layout.width = 64;
  layout.height = 32;
  layout.colours = DistinctColours(16);
  for (int i = 0; i < 64 * 32; ++i) layout.pixels.push_back(static_cast<std::uint32_t>(i * 7 % 16));
  const std::vector<std::uint8_t> bytes = EncodeBmp(layout);
  ASSERT_GE(bytes.size(), 1078u);
  Load(bytes);
  EXPECT_EQ(Distinct(15), pePalette[15]);
  // Entries 16 to 255 are the next 960 bytes of the file, unswapped.
  EXPECT_EQ(Raw(bytes, 54 + 16 * 4), pePalette[16]);
  EXPECT_EQ(Raw(bytes, 54 + 255 * 4), pePalette[255]);
}

TEST_F(PaletteFileTest, ClrUsedAbove256CountsAs256) {
  BmpLayout layout;
  layout.colours = DistinctColours(256);
  layout.clr_used = 300;
  Load(EncodeBmp(layout));
  EXPECT_EQ(Distinct(255), pePalette[255]);
}

TEST_F(PaletteFileTest, LongerInfoHeaderIsNotAcceptedFromAFile) {
  BmpLayout layout;
  layout.header_size = 124;
  layout.colours = DistinctColours(256);
  const std::vector<std::uint8_t> bytes = EncodeBmp(layout);
  Load(bytes);
  // N = 0: the 1024 bytes after the first 54 stand as read, the rest of the header included.
  EXPECT_EQ(0, std::memcmp(pePalette, bytes.data() + 54, 1024));
}

TEST_F(PaletteFileTest, ShortFileKeeps332WhereTheBytesEnd) {
  BmpLayout layout;
  layout.colours = DistinctColours(256);
  std::vector<std::uint8_t> bytes = EncodeBmp(layout);
  bytes.resize(54 + 10 * 4 + 2);  // ten whole colours and half of the eleventh
  Load(bytes);
  const std::vector<PALETTEENTRY> table = Table332();
  EXPECT_EQ(Distinct(9), pePalette[9]);
  // Entry 10: two bytes from the file, as read; the two the file lacked keep their 3-3-2 values.
  EXPECT_EQ((Rgb{5, 245, table[10].peBlue, table[10].peFlags}), pePalette[10]);
  EXPECT_EQ(Of(table[11]), pePalette[11]);
  EXPECT_EQ(Of(table[255]), pePalette[255]);
}

TEST_F(PaletteFileTest, NoUsableFileGivesThe332Table) {
  BmpLayout layout;
  layout.colours = DistinctColours(256);
  const std::vector<std::uint8_t> full = EncodeBmp(layout);
  const std::vector<PALETTEENTRY> table = Table332();

  // First a file palette, so each case below visibly puts the table back.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {{"shorter than the headers", {full.begin(), full.begin() + 30}},
               {"exactly the headers", {full.begin(), full.begin() + 54}},
               {"empty", {}}};
  for (const auto& c : cases) {
    Load(full);
    Load(c.bytes);
    EXPECT_EQ(0, std::memcmp(pePalette, table.data(), 1024)) << c.what;
  }
  Load(full);
  DDSetPalette("bmp\\missing.bmp");
  EXPECT_EQ(0, std::memcmp(pePalette, table.data(), 1024)) << "missing file";
  Load(full);
  DDSetPalette(nullptr);
  EXPECT_EQ(0, std::memcmp(pePalette, table.data(), 1024)) << "no name";
  EXPECT_TRUE(DebugLines().empty());  // all of these are silent
}

TEST_F(PaletteFileTest, LoadPaletteRemembersTheLastNameEvenIfMissing) {
  DDLoadPalette("bmp\\missing.bmp");
  ASSERT_NE(szPaletteFile, nullptr);
  EXPECT_STREQ(szPaletteFile, "bmp\\missing.bmp");
  BmpLayout layout;
  layout.colours = DistinctColours(256);
  WriteBitmap("bmp\\back.bmp", layout);
  DDLoadPalette("bmp\\back.bmp");  // the first copy is freed (the leak check would see it)
  EXPECT_STREQ(szPaletteFile, "bmp\\back.bmp");
  EXPECT_EQ(Distinct(7), pePalette[7]);
  // The remembered name given back in: read, and still remembered whole.
  DDSetPalette(nullptr);
  DDLoadPalette(szPaletteFile);
  EXPECT_STREQ(szPaletteFile, "bmp\\back.bmp");
  EXPECT_EQ(Distinct(7), pePalette[7]);
}

}  // namespace
}  // namespace gfx_test
