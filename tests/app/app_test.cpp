// The shell: start-up order and its failures, the loop, the window procedure and shutdown order.
#include "app/app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "gfx/gfx.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/soft/faults.h"
#include "tests/game/fake_layers.h"

namespace {

using Seq = std::vector<std::string>;

// Runs the shell through WinMain on a headless backend, with fake layers that record the calls
// they receive by name. A test schedules keys, a close request or a fault, calls Run, then checks
// the exit code, the frame count and the recorded sequence. The game state and surface pointers
// are globals that outlive a test, so SetUp resets them along with the recorded calls. The last
// test also calls the window procedure directly.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install({});
    fake::Reset();
    GameState = GameStateRecord{};
    for (DirectDrawSurface** surface : {&lpBack, &lpBar, &lpShip, &lpWall, &lpDevil, &lpFire,
                                        &lpTitle, &lpEnd, &lpClear, &lpCongra})
      *surface = nullptr;
  }

  int Run() {
    // WinMain takes a writable char pointer, which a string literal cannot supply.
    char command_line[] = "";
    return WinMain(nullptr, nullptr, command_line, 1);
  }

  // The calls up to the first game frame's flip, or all of them.
  static Seq StartUp() {
    // Stopping at the first flip separates start-up from the frames; when no frame ran, the whole
    // sequence comes back, shutdown included.
    Seq out;
    for (const std::string& call : fake::Sequence()) {
      if (call == "Flip primary") break;
      out.push_back(call);
    }
    return out;
  }
};

// Sixteen calls in their required order: the palette, ten surfaces, four waves and the title
// music. back.bmp appears twice because it supplies the palette and is also a surface.
const Seq kLoading = {
    "DDLoadPalette bmp\\back.bmp",       "DDRegisterSurface bmp\\back.bmp",
    "DDRegisterSurface bmp\\back2.bmp",  "DDRegisterSurface bmp\\ship.bmp",
    "DDRegisterSurface bmp\\wall.bmp",   "DDRegisterSurface bmp\\velno.bmp",
    "DDRegisterSurface bmp\\fire.bmp",   "DDRegisterSurface bmp\\title.bmp",
    "DDRegisterSurface bmp\\end.bmp",    "DDRegisterSurface bmp\\clear.bmp",
    "DDRegisterSurface bmp\\congra.bmp", "DSLoadWave wave\\bomb.wav",
    "DSLoadWave wave\\hit.wav",          "DSLoadWave wave\\hitj.wav",
    "DSLoadWave wave\\ok.wav",           "DMPlayMidi midi\\title.mid",
};

// Music, sound, then display: the reverse of the order in which DDInit, DSInit and DMInit run.
const Seq kLayerShutdown = {"DMUnloadSegment", "DMRelease", "DSRelease", "DDRelease"};

// `a` is taken by value, so the shared constant sequences are not changed by the append.
Seq Join(Seq a, const Seq& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(AppTest, StartsInOrderRunsFramesAndShutsDownInReverseWithExitCodeZero) {
  headless::ScheduleClose(3);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(StartUp(),
            Join({"DDSetRegistryOwner", "DDInit", "DSInit", "DMInit", "DMInitDesc"}, kLoading));
  EXPECT_EQ(fake::Calls("DDInit")[0].nums, (std::vector<long>{640, 480, 8}));
  EXPECT_EQ(fake::Calls("DSInit")[0].nums, (std::vector<long>{5}));
  // Index 3 is the fourth load, ok.wav: slot 4, the last one in a table of 5, with two buffers.
  EXPECT_EQ(fake::Calls("DSLoadWave")[3].nums, (std::vector<long>{4, 2}));
  EXPECT_EQ(headless::FrameCount(), 3);
  EXPECT_EQ(GameState.iScene, SCENE_TITLE);
  EXPECT_EQ(GameState.iStage, 1);
  // The ten surfaces in loading order, then the layers.
  const Seq all = fake::Sequence();
  // Ten surface releases and four layer calls make the 14 entries compared here.
  const Seq tail(all.end() - 14, all.end());
  EXPECT_EQ(tail, Join({"DDReleaseSurface bmp\\back.bmp", "DDReleaseSurface bmp\\back2.bmp",
                        "DDReleaseSurface bmp\\ship.bmp", "DDReleaseSurface bmp\\wall.bmp",
                        "DDReleaseSurface bmp\\velno.bmp", "DDReleaseSurface bmp\\fire.bmp",
                        "DDReleaseSurface bmp\\title.bmp", "DDReleaseSurface bmp\\end.bmp",
                        "DDReleaseSurface bmp\\clear.bmp", "DDReleaseSurface bmp\\congra.bmp"},
                       kLayerShutdown));
  EXPECT_EQ(szPaletteFile, nullptr) << "freed";
}

TEST_F(AppTest, EscapeEndsTheProgramNormally) {
  headless::ScheduleKey(2, VK_ESCAPE, true);
  EXPECT_EQ(Run(), 0);
  // The key arrives on frame 2 and no further frame is counted.
  EXPECT_EQ(headless::FrameCount(), 2);
}

// Each case breaks one step, and its last recorded call shows how far start-up got. The first
// three fail before DDInit, so for them only the registry owner call has been made.
TEST_F(AppTest, EveryFailingStartUpStepEndsWithExitCodeOneBeforeLoading) {
  struct Case {
    const char* name;
    void (*fail)();
    const char* last_call;
  };
  const Case cases[] = {
      {"COM", [] { soft::InjectFault("CoInitialize", E_FAIL); }, "DDSetRegistryOwner"},
      {"window class", [] { soft::InjectFault("RegisterClassA", E_FAIL); }, "DDSetRegistryOwner"},
      {"window", [] { headless::FailWindowCreation(true); }, "DDSetRegistryOwner"},
      {"display", [] { fake::StartResults().dd_init = 0; }, "DDInit"},
      {"sound", [] { fake::StartResults().ds_init = 0; }, "DSInit"},
      {"music", [] { fake::StartResults().dm_init = 0; }, "DMInit"},
      {"descriptor", [] { fake::StartResults().dm_init_desc = 0; }, "DMInitDesc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework runs SetUp once per test, not once per loop turn. Without this call the
    // previous case's recorded calls would still be in the sequence.
    SetUp();
    c.fail();
    EXPECT_EQ(Run(), 1);
    // back() on an empty vector is undefined, so this has to stop the test rather than just
    // report.
    ASSERT_FALSE(fake::Sequence().empty());
    EXPECT_EQ(fake::Sequence().back(), c.last_call) << "nothing loaded, nothing released";
    EXPECT_EQ(headless::FrameCount(), 0);
  }
}

TEST_F(AppTest, AFailedRegistrationLoadsOnRunsNoFrameAndQuitsWithExitCodeOne) {
  fake::StartResults().failing_bitmap = "bmp\\ship.bmp";
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(headless::FrameCount(), 0);
  const Seq all = fake::Sequence();
  // Skips the five calls from DDSetRegistryOwner to DMInitDesc. The rest must be the full loading
  // list followed directly by the layer shutdown, with no DDReleaseSurface between them.
  EXPECT_EQ(Seq(all.begin() + 5, all.end()), Join(kLoading, kLayerShutdown))
      << "loading runs to its end; the registry already released the surfaces";
  EXPECT_EQ(GameState.iScene, SCENE_TITLE);
}

TEST_F(AppTest, TheWindowProcedureHandlesItsFiveMessages) {
  int marker = 0;
  // The address of marker serves only as a non-null value to be cleared; it points to no real
  // surface, name or owner.
  tblSurface[999] = reinterpret_cast<DirectDrawSurface*>(&marker);
  tblSurfaceFile[0] = reinterpret_cast<char*>(&marker);
  tblSurfaceOwner[500] = reinterpret_cast<DirectDrawSurface**>(&marker);
  szPaletteFile = reinterpret_cast<char*>(&marker);  // as left by a former window
  EXPECT_EQ(WndProc(nullptr, WM_CREATE, 0, 0), 0);
  EXPECT_EQ(tblSurface[999], nullptr);
  EXPECT_EQ(tblSurfaceFile[0], nullptr);
  EXPECT_EQ(tblSurfaceOwner[500], nullptr);
  EXPECT_EQ(szPaletteFile, nullptr);

  // Activation restores only once the display exists, and deactivation does nothing.
  lpDD = nullptr;
  EXPECT_EQ(WndProc(nullptr, WM_ACTIVATEAPP, 1, 0), 0);
  lpDD = reinterpret_cast<DirectDraw*>(&marker);
  EXPECT_EQ(WndProc(nullptr, WM_ACTIVATEAPP, 0, 0), 0);
  EXPECT_EQ(WndProc(nullptr, WM_ACTIVATEAPP, 1, 0), 0);
  lpDD = nullptr;
  // Three activation messages were sent, but only the last had both a display pointer and a
  // nonzero wParam, so exactly one restore is expected.
  EXPECT_EQ(fake::Sequence(), Seq{"DDRestoreAll"});

  // Keys other than Esc do nothing; Esc and a close request destroy the window, which quits.
  headless::ScheduleKey(1, VK_SPACE, true);
  headless::ScheduleKey(1, VK_RETURN, true);
  headless::ScheduleClose(2);
  EXPECT_EQ(Run(), 0);
  // Both keys arrive on frame 1 and the close on frame 2, so a count of 2 shows that neither key
  // ended the run early.
  EXPECT_EQ(headless::FrameCount(), 2);
}

}  // namespace
