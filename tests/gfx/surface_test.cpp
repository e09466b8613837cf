// Bitmap surfaces: their failure paths, the colour key, drawing again, and restoring after a loss.
#include <cstring>

#include "gfx/colour_key.h"
#include "platform/headless/headless.h"
#include "platform/soft/display/display_control.h"
#include "platform/soft/faults.h"
#include "platform/texts.h"
#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

// Checks how bitmaps become DirectDraw surfaces, from choosing the transparent colour to redrawing
// after a loss. Most tests write a small BMP, load it on an 8-bit display and compare palette
// indices read back from the surface; one repeats the key check at 16 bits. Failures are provoked
// by injecting a fault into a named DirectDraw step. The restore tests build on the same fixture,
// adding a loaded palette and two registered surfaces, since DDRestoreAll works from what was
// remembered earlier.
TEST(ColourKey, TopLeftPixelByDepth) {
  const std::uint8_t row[] = {0x34, 0x12, 0x56, 0x78, 0x9A};
  // Bytes combine low first: 0x34, 0x12 give 0x1234 at 16 bits. A depth other than 8, 16 or 24
  // takes four bytes, so 0x9A is not reached, and fewer available bytes shorten the key: 32 bits
  // with two bytes gives 0x1234.
  const struct {
    std::int32_t depth;
    std::size_t available;
    std::uint32_t key;
  } cases[] = {{8, 5, 0x34},        {16, 5, 0x1234},    {24, 5, 0x561234}, {32, 5, 0x78561234},
               {15, 5, 0x78561234}, {4, 5, 0x78561234}, {32, 2, 0x1234}};
  for (const auto& c : cases) {
    EXPECT_EQ(gfx::ColourKeyFromPixels(row, c.available, c.depth), c.key)
        << c.depth << " bits, " << c.available << " bytes";
  }
}

class SurfaceTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    InitDisplay(8);
  }
  // 4 x 2 in 3-3-2 colours; the top-left pixel is `top_left` (0x00RRGGBB).
  void WriteSmall(const std::string& name, std::uint32_t top_left) {
    BmpLayout layout;
    layout.bits = 24;
    layout.width = 4;
    layout.height = 2;
    // top_left stands again as the fourth pixel, so a key test sees it away from the corner too.
    layout.pixels = {top_left, 0x00FF00, 0x0000FF, top_left,
                     0xFFFFFF, 0xFF0000, 0x000000, 0x0000FF};
    WriteBitmap(name, layout);
  }
  static int LiveSurfaces() { return soft::CountLiveDisplayObjects().surfaces; }
};

TEST_F(SurfaceTest, BitmapIsCopiedInPaletteIndices) {
  WriteSmall("bmp\\a.bmp", 0xFF0000);
  DirectDrawSurface* surface = DDCreateSurface("bmp\\a.bmp");
  ASSERT_NE(surface, nullptr);
  // In 3-3-2 the index is three bits red, three green, two blue: red is 0xE0 = 224, green 0x1C =
  // 28, blue 3, white 255 and black 0.
  EXPECT_EQ(ReadPixels(surface, 4, 2),
            (std::vector<std::uint8_t>{224, 28, 3, 224, 255, 224, 0, 3}));
  EXPECT_TRUE(DebugLines().empty());
  // Not registered, so the test holds the surface and must release it itself.
  surface->Release();
}

TEST_F(SurfaceTest, FailingStepsAreReportedAndGiveBackTheSurface) {
  const struct {
    const char* operation;
    const char* label;
  } cases[] = {{"CreateSurface", Cp932("ｵﾌｽｸﾘｰﾝ CreateSurface")},
               {"GetDC", "DDCreateSurface() : GetDC"},
               {"Lock", "Lock"}};
  WriteSmall("bmp\\a.bmp", 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    headless::ClearRecords();
    // The fault serves one call and is then used up, so each round injects its own.
    soft::InjectFault(c.operation, DDERR_SURFACELOST);
    EXPECT_EQ(DDCreateSurface("bmp\\a.bmp"), nullptr);
    const std::string line =
        std::string("DirectDraw Error code| DDERR_SURFACELOST | ") + c.label + "\n";
    EXPECT_EQ(DebugLines(), std::vector<std::string>{line});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{line});
    // GetDC and Lock fail after the surface has been created; a count back at two shows it was
    // released on the way out.
    EXPECT_EQ(LiveSurfaces(), 2);
  }
  // The half-width label, byte for byte.
  EXPECT_EQ(std::string(cases[0].label),
            Bytes({0xB5, 0xCC, 0xBD, 0xB8, 0xD8, 0xB0, 0xDD}) + " CreateSurface");

  headless::ClearRecords();
  soft::InjectFault("CreateSurface", DDERR_OUTOFMEMORY);
  EXPECT_EQ(DDCreateWorkSurface(16, 16), nullptr);
  // Work surfaces share the creation label with bitmap surfaces, so the text does not tell which
  // call failed.
  EXPECT_EQ(DebugLines(),
            std::vector<std::string>{std::string("DirectDraw Error code| DDERR_OUTOFMEMORY | ") +
                                     cases[0].label + "\n"});

  // A bitmap that is neither a resource nor a file: null, and nothing said.
  headless::ClearRecords();
  EXPECT_EQ(DDCreateSurface("bmp\\none.bmp"), nullptr);
  // The reload signals failure with 0 where creation returns null; callers have to check, as
  // neither says anything.
  EXPECT_EQ(DDReLoadSurface(lpBackBuffer, "bmp\\none.bmp"), 0);
  EXPECT_TRUE(DebugLines().empty());
  EXPECT_TRUE(BoxTexts().empty());
}

// In English the box names the step in English; the debug line keeps the game's label.
TEST_F(SurfaceTest, TheErrorBoxSpeaksThePlayersLanguage) {
  ASSERT_TRUE(platform::SetTextLanguage(platform::kEnglish));
  WriteSmall("bmp\\a.bmp", 0);
  soft::InjectFault("CreateSurface", DDERR_SURFACELOST);
  EXPECT_EQ(DDCreateSurface("bmp\\a.bmp"), nullptr);
  EXPECT_EQ(DebugLines(), std::vector<std::string>{std::string("DirectDraw Error code| "
                                                               "DDERR_SURFACELOST | ") +
                                                   Cp932("ｵﾌｽｸﾘｰﾝ CreateSurface") + "\n"});
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                "DirectDraw Error code| DDERR_SURFACELOST | Offscreen CreateSurface\n"});
  // The language is shared beyond this test and must go back to Japanese for the next.
  platform::SetTextLanguage(platform::kJapanese);
}

// The top-left pixel's value is transparent wherever it stands in the picture.
TEST_F(SurfaceTest, ColourKeyIsTheTopLeftPixelAtEightBits) {
  // Black gives key 0 and red gives 224, so a key fixed at index 0 would fail the second round.
  for (std::uint32_t top_left : {0x000000u, 0xFF0000u}) {
    SCOPED_TRACE(top_left);
    WriteSmall("bmp\\a.bmp", top_left);
    DirectDrawSurface* surface = DDCreateSurface("bmp\\a.bmp");
    ASSERT_NE(surface, nullptr);
    // 77 is not among the picture's indices 0, 3, 28, 224 and 255, so it marks untouched
    // background without doubt.
    FillSurface(lpBackBuffer, 4, 2, 77);
    ASSERT_EQ(DDBltKey(lpBackBuffer, 0, 0, 4, 2, surface, 0, 0, 4, 2), DD_OK);
    const std::vector<std::uint8_t> source = ReadPixels(surface, 4, 2);
    const std::vector<std::uint8_t> drawn = ReadPixels(lpBackBuffer, 4, 2);
    // With black on top, pixels 0, 3 and 6 keep 77; with red, 0, 3 and 5 do.
    for (std::size_t i = 0; i < drawn.size(); ++i)
      EXPECT_EQ(drawn[i], source[i] == source[0] ? 77 : source[i]) << "pixel " << i;
    surface->Release();
  }
}

// At 16 bits the key is the first two bytes of the top row, little-endian.
TEST_F(GfxTest, ColourKeyIsTheTopLeftPixelAtSixteenBits) {
  // The test rests on GfxTest directly, because SurfaceTest would already have opened the display
  // at 8 bits.
  InitDisplay(16);
  BmpLayout layout;
  layout.bits = 24;
  layout.width = 4;
  layout.height = 1;
  layout.pixels = {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF};
  WriteBitmap("bmp\\a.bmp", layout);
  DirectDrawSurface* surface = DDCreateSurface("bmp\\a.bmp");
  ASSERT_NE(surface, nullptr);
  // Reads four 16-bit pixels of the top row, putting each together low byte first. A failed Lock
  // returns an empty vector, which the size check below catches before anything is indexed.
  auto row = [](DirectDrawSurface* s) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    std::vector<std::uint16_t> values;
    if (s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return values;
    const auto* bytes = static_cast<const std::uint8_t*>(desc.lpSurface);
    for (int x = 0; x < 4; ++x)
      values.push_back(static_cast<std::uint16_t>(bytes[2 * x] | (bytes[2 * x + 1] << 8)));
    s->Unlock(nullptr);
    return values;
  };
  const std::vector<std::uint16_t> source = row(surface);
  ASSERT_EQ(source.size(), 4u);
  // Preconditions for the drawing check: green must differ from the key, and the second red must
  // equal it, or the expected row would prove nothing.
  ASSERT_NE(source[0], source[1]);
  ASSERT_EQ(source[0], source[2]);

  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(lpBackBuffer->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // Eight bytes are four pixels of two bytes, each becoming 0x1111.
  std::memset(desc.lpSurface, 0x11, 8);
  lpBackBuffer->Unlock(nullptr);
  ASSERT_EQ(DDBltKey(lpBackBuffer, 0, 0, 4, 1, surface, 0, 0, 4, 1), DD_OK);
  EXPECT_EQ(row(lpBackBuffer), (std::vector<std::uint16_t>{0x1111, source[1], 0x1111, source[3]}));
  surface->Release();
}

TEST_F(SurfaceTest, ReloadDrawsTheBitmapAgainIntoTheCorner) {
  WriteSmall("bmp\\a.bmp", 0xFF0000);
  // Larger than the 4 x 2 bitmap, to tell drawing at original size from stretching: the two right
  // columns and the bottom row must keep their 9.
  DirectDrawSurface* work = DDCreateWorkSurface(6, 3);
  ASSERT_NE(work, nullptr);
  FillSurface(work, 6, 3, 9);
  EXPECT_EQ(DDReLoadSurface(work, "bmp\\a.bmp"), 1);
  EXPECT_EQ(ReadPixels(work, 6, 3), (std::vector<std::uint8_t>{224, 28, 3, 224, 9, 9,  //
                                                               255, 224, 0, 3, 9, 9,   //
                                                               9, 9, 9, 9, 9, 9}));
  headless::ClearRecords();
  // The surface is intact and the file present, so the 0 returned comes from GetDC alone; the
  // label names the reload, not the creation.
  soft::InjectFault("GetDC", DDERR_SURFACELOST);
  EXPECT_EQ(DDReLoadSurface(work, "bmp\\a.bmp"), 0);
  EXPECT_EQ(DebugLines(),
            std::vector<std::string>{
                "DirectDraw Error code| DDERR_SURFACELOST | DDReLoadSurface() : GetDC\n"});
  work->Release();
}

class RestoreTest : public SurfaceTest {
 protected:
  // A palette whose entry 77 is a colour the 3-3-2 table lacks, and a picture in that colour
  // (top-left black for the key): drawn against the wrong palette, its pixels differ.
  void SetUp() override {
    // Order matters here: the display must exist before the palette is loaded, and the palette
    // must be loaded before the bitmaps, whose colours are turned into indices as they are drawn.
    SurfaceTest::SetUp();
    BmpLayout palette;
    palette.colours = DistinctColours(256);
    WriteBitmap("bmp\\pal.bmp", palette);
    BmpLayout picture;
    picture.bits = 24;
    picture.width = 2;
    picture.height = 1;
    picture.pixels = {RgbOf(0), RgbOf(77)};
    WriteBitmap("bmp\\pic.bmp", picture);
    WriteSmall("bmp\\a.bmp", 0);
    DDLoadPalette("bmp\\pal.bmp");
    // Registered first and so in slot 0, with small_ in slot 1; the failed-redraw test depends on
    // this order.
    DDRegisterSurface(&picture_, "bmp\\pic.bmp");
    DDRegisterSurface(&small_, "bmp\\a.bmp");
    ASSERT_NE(picture_, nullptr);
    ASSERT_NE(small_, nullptr);
    // Confirms the colours were matched to the loaded palette, or the later comparisons would have
    // a false starting point.
    ASSERT_EQ(ReadPixels(picture_, 2, 1), (std::vector<std::uint8_t>{0, 77}));
    // Recorded instead of written out, since these indices depend on the loaded palette and not on
    // the 3-3-2 table.
    small_pixels_ = ReadPixels(small_, 4, 2);
    headless::ClearRecords();
  }
  // Entry 77 has red 77, green 178 and blue 38, giving 0x4DB226; entry 0 gives 0x00FF00. The
  // formula must stay in step with DistinctColours.
  static std::uint32_t RgbOf(int i) {  // DistinctColours' entry i as 0x00RRGGBB
    return (static_cast<std::uint32_t>(i) << 16) | (static_cast<std::uint32_t>(255 - i) << 8) |
           static_cast<std::uint32_t>(i / 2);
  }
  // Members, because the registry keeps the addresses of these variables beyond SetUp.
  DirectDrawSurface* picture_ = nullptr;
  DirectDrawSurface* small_ = nullptr;
  std::vector<std::uint8_t> small_pixels_;
};

TEST_F(RestoreTest, PaletteComesBackBeforeTheBitmapsAreDrawnAgain) {
  DDSetPalette(nullptr);  // the screen shows the 3-3-2 table; the remembered file is still set
  soft::MarkAllSurfacesLost();
  DDRestoreAll();
  EXPECT_EQ(lpPrimary->IsLost(), DD_OK);
  // Red is 77 in the loaded file but 73 in the 3-3-2 table, so this value tells which palette is
  // in force.
  EXPECT_EQ(pePalette[77].peRed, 77);
  // Had the bitmap been redrawn before the palette returned, its second pixel would have been
  // matched to the 3-3-2 table and not be 77.
  EXPECT_EQ(ReadPixels(picture_, 2, 1), (std::vector<std::uint8_t>{0, 77}));
  EXPECT_EQ(ReadPixels(small_, 4, 2), small_pixels_);
  EXPECT_TRUE(DebugLines().empty());
  // The colour key survived the loss: key pixels are still left out.
  FillSurface(lpBackBuffer, 2, 1, 5);
  DDBltKey(lpBackBuffer, 0, 0, 2, 1, picture_, 0, 0, 2, 1);
  // The first pixel equals the key and leaves the background 5; the second is copied.
  EXPECT_EQ(ReadPixels(lpBackBuffer, 2, 1), (std::vector<std::uint8_t>{5, 77}));
}

TEST_F(RestoreTest, NothingLostMeansNothingRedrawn) {
  DDSetPalette(nullptr);
  // A mark that any redraw from the file would replace with 0 and 77.
  FillSurface(picture_, 2, 1, 9);
  DDRestoreAll();
  EXPECT_EQ(ReadPixels(picture_, 2, 1), (std::vector<std::uint8_t>{9, 9}));
  // 77 is 010 011 01 in 3-3-2 bits; red is 2 of 7, and 2 * 255 / 7 rounds to 73.
  EXPECT_EQ(pePalette[77].peRed, 73);  // still the 3-3-2 table
}

TEST_F(RestoreTest, OneLostSurfaceIsRedrawnAndAFailedRedrawDoesNotStopTheSweep) {
  soft::MarkSurfaceLost(picture_);
  FillSurface(small_, 4, 2, 9);  // not lost: must stay as it is
  DDRestoreAll();
  EXPECT_EQ(ReadPixels(picture_, 2, 1), (std::vector<std::uint8_t>{0, 77}));
  // Eight nines: the parentheses mean count and value, where braces would make a list of 8 and 9.
  EXPECT_EQ(ReadPixels(small_, 4, 2), std::vector<std::uint8_t>(8, 9));

  soft::MarkAllSurfacesLost();
  soft::InjectFault("GetDC", DDERR_SURFACELOST);  // the first redraw (slot 0) fails
  DDRestoreAll();
  // Exactly one box: the single fault is spent on slot 0, and the sweep goes on to slot 1.
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                "DirectDraw Error code| DDERR_SURFACELOST | DDReLoadSurface() : GetDC\n"});
  // small_ held nines before the loss, so its original pixels can only have come from a redraw
  // after the failure.
  EXPECT_EQ(ReadPixels(small_, 4, 2), small_pixels_);
}

}  // namespace
}  // namespace gfx_test
