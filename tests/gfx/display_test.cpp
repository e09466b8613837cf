// Display set-up: success, each failing step by fault injection, a non-palettized display, and
// teardown.
#include <cstring>

#include "gfx/palette_bytes.h"
#include "platform/soft/display/display_control.h"
#include "platform/soft/faults.h"
#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

using DisplayTest = GfxTest;

// Besides the objects, this checks that a successful set-up is silent: no debug line and no
// message box.
TEST_F(DisplayTest, EightBitSetUpMakesEveryObjectAndThe332Palette) {
  ASSERT_EQ(DDInit(640, 480, 8), 1);
  EXPECT_NE(lpDD, nullptr);
  EXPECT_NE(lpPrimary, nullptr);
  EXPECT_NE(lpBackBuffer, nullptr);
  EXPECT_NE(lpClipper, nullptr);
  EXPECT_NE(lpPalette, nullptr);
  EXPECT_EQ(hWndDD, window_);
  EXPECT_EQ(bPalettized, 1);
  EXPECT_EQ(iBitDepth, 8);
  // The expected table is built separately and compared byte for byte, so the flags count as well
  // as the colours.
  std::vector<PALETTEENTRY> table(256);
  gfx::FillPalette332(table.data());
  EXPECT_EQ(0, std::memcmp(pePalette, table.data(), sizeof(pePalette)));
  EXPECT_TRUE(DebugLines().empty());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DisplayTest, SixteenBitDisplayHasNoPalette) {
  ASSERT_EQ(DDInit(640, 480, 16), 1);
  EXPECT_EQ(lpPalette, nullptr);
  EXPECT_EQ(bPalettized, 0);
  EXPECT_EQ(iBitDepth, 16);
  // A marker unlike the 3-3-2 table's last entry, whose red is 255, so a refill would show.
  pePalette[255] = PALETTEENTRY{1, 2, 3, 4};
  DDSetPalette(nullptr);
  // "★ DDSetPalette() : パレットは存在しない!!\n", and nothing else happens.
  ASSERT_EQ(DebugLines().size(), 1u);
  // The first bytes are spelled out so that the check doesn't rest on Cp932 alone.
  EXPECT_EQ(DebugLines()[0].substr(0, 3), Bytes({0x81, 0x9A, ' '}));
  EXPECT_EQ(DebugLines()[0], Cp932("★ DDSetPalette() : パレットは存在しない!!\n"));
  EXPECT_EQ(pePalette[255].peRed, 1);  // not even the 3-3-2 table was filled
}

// Runs DDInit once per step with just that step failing, then checks the return value, the single
// report, the released objects and the globals left behind. A new step in DDInit that can fail
// needs its own row here.
TEST_F(DisplayTest, EachFailingStepIsReportedAndUndone) {
  const struct {
    const char* operation;  // the platform operation made to fail, and DDError's label
    HRESULT code;
    const char* name;
    int depth_set;  // 1 when the step comes after the depth was recorded
  } cases[] = {
      {"DirectDrawCreate", DDERR_GENERIC, "DDERR_GENERIC", 0},
      {"SetCooperativeLevel", DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS", 0},
      {"SetDisplayMode", DDERR_INVALIDMODE, "DDERR_INVALIDMODE", 1},
      {"CreateSurface", DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY", 1},
      {"GetAttachedSurface", DDERR_NOTFOUND, "DDERR_NOTFOUND", 1},
      {"CreateClipper", DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY", 1},
      {"SetHWnd", DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS", 1},
      {"SetClipper", DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT", 1},
      {"CreatePalette", DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED", 1},
      {"SetPalette", DDERR_NOPALETTEATTACHED, "DDERR_NOPALETTEATTACHED", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // The framework has already run SetUp once, so each case first undoes the previous set-up and
    // then starts afresh. This also resets bPalettized and iBitDepth, so the values checked below
    // can't come from an earlier case.
    TearDown();
    SetUp();
    // Injected after TearDown, which clears faults, and before the DDInit that has to meet it.
    soft::InjectFault(c.operation, c.code);
    EXPECT_EQ(DDInit(640, 480, 8), 0);
    const std::string line =
        std::string("DirectDraw Error code| ") + c.name + " | " + c.operation + "\n";
    // Comparing whole lists proves there was exactly one report: an error from a later step or
    // from the clean-up would add a second line.
    EXPECT_EQ(DebugLines(), std::vector<std::string>{line});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{line});
    EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"DirectDraw Error !!"});
    // Everything made so far is given back.
    const soft::LiveDisplayObjects live = soft::CountLiveDisplayObjects();
    // The sum covers objects that no global points to any more, which the null checks below can't
    // see.
    EXPECT_EQ(live.direct_draws + live.surfaces + live.clippers + live.palettes, 0);
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(lpPrimary, nullptr);
    EXPECT_EQ(lpBackBuffer, nullptr);
    EXPECT_EQ(lpClipper, nullptr);
    EXPECT_EQ(lpPalette, nullptr);
    // The undo leaves the recorded depth alone: a failure from SetDisplayMode onwards still shows
    // 1 and 8, while the two earlier steps leave both at 0.
    EXPECT_EQ(bPalettized, c.depth_set);
    EXPECT_EQ(iBitDepth, c.depth_set ? 8 : 0);
    DDRelease();  // after a failed set-up: nothing left to release twice
  }
}

// The second DDRelease finds all the pointers null and must do nothing. Setting up again at the
// end shows that no leftover state blocks a new DDInit.
TEST_F(DisplayTest, ReleaseClearsEverythingAndCanRunTwice) {
  InitDisplay(8);
  DDRelease();
  EXPECT_EQ(lpDD, nullptr);
  EXPECT_EQ(lpPrimary, nullptr);
  EXPECT_EQ(lpBackBuffer, nullptr);
  EXPECT_EQ(lpClipper, nullptr);
  EXPECT_EQ(lpPalette, nullptr);
  DDRelease();
  EXPECT_EQ(lpDD, nullptr);
  const soft::LiveDisplayObjects live = soft::CountLiveDisplayObjects();
  EXPECT_EQ(live.direct_draws + live.surfaces + live.clippers + live.palettes, 0);
  // The display can be set up again afterwards.
  EXPECT_EQ(DDInit(640, 480, 8), 1);
}

}  // namespace
}  // namespace gfx_test
