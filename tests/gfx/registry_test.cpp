// The surface registry: slots, release, the three fatal registration paths and their texts.
#include <filesystem>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/soft/display/display_control.h"
#include "platform/texts.h"
#include "platform/window.h"
#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

// Drives the surface registry through DDRegisterSurface and DDReleaseSurface and reads its three
// parallel tables, where one slot index holds a surface, the address of the caller's variable and
// a file name. The tests share an 8-bit display whose own two surfaces are the baseline for the
// live counts. A fatal registration shows itself through nulled variables, a message box, debug
// text, fatal_error_ and a posted WM_QUIT. Headless records pile up across calls, so tests clear
// them just before the call under examination.
class RegistryTest : public GfxTest {
 protected:
  // The base fixture goes first, because InitDisplay and the file helpers work on what it
  // prepares.
  void SetUp() override {
    GfxTest::SetUp();
    InitDisplay(8);
  }
  // A 4 x 2 picture in colours of the 3-3-2 table (red, green, blue, black / white ...).
  void WriteSmall(const std::string& name) {
    BmpLayout layout;
    layout.bits = 24;
    layout.width = 4;
    layout.height = 2;
    // Row by row from the top: eight values for 4 x 2, so the list must change together with width
    // and height.
    layout.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000,
                     0xFFFFFF, 0xFF0000, 0x000000, 0x0000FF};
    WriteBitmap(name, layout);
  }
  // Judges only the message PeekMessageA hands back; PM_NOREMOVE leaves it queued, so asking does
  // not use up the quit.
  static bool QuitPosted() {
    MSG msg{};
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT;
  }
  static int LiveSurfaces() { return soft::CountLiveDisplayObjects().surfaces; }
};

TEST_F(RegistryTest, GameBitmapsTakeSlotsInOrder) {
  const char* names[] = {"bmp\\back.bmp",  "bmp\\back2.bmp", "bmp\\ship.bmp",  "bmp\\wall.bmp",
                         "bmp\\velno.bmp", "bmp\\fire.bmp",  "bmp\\title.bmp", "bmp\\end.bmp",
                         "bmp\\clear.bmp", "bmp\\congra.bmp"};
  // The registry stores the address of each element, so the array has to stay in place until the
  // releases at the end of the test.
  DirectDrawSurface* vars[10] = {};
  for (int i = 0; i < 10; ++i) {
    WriteSmall(names[i]);
    DDRegisterSurface(&vars[i], names[i]);
  }
  // Checked in a second loop, after all ten registrations, so that a later one disturbing an
  // earlier slot would show.
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(vars[i], nullptr);
    EXPECT_EQ(tblSurface[i], vars[i]);
    EXPECT_EQ(tblSurfaceOwner[i], &vars[i]);
    EXPECT_STREQ(tblSurfaceFile[i], names[i]);
  }
  EXPECT_EQ(tblSurface[10], nullptr);
  // Stops the test here if lines are lacking, since entries 0 and 9 are indexed next.
  ASSERT_EQ(DebugLines().size(), 10u);
  EXPECT_EQ(DebugLines()[0],
            Cp932("■tblSurface[0]に ファイル \"bmp\\back.bmp\" を登録しました．\n"));
  // The square is two bytes in code page 932 and "tblSurface[0]" is 13, which makes the 15 bytes
  // compared; this pins the encoding independently of Cp932.
  EXPECT_EQ(DebugLines()[0].substr(0, 15), Bytes({0x81, 0xA1}) + "tblSurface[0]");
  EXPECT_EQ(DebugLines()[9],
            Cp932("■tblSurface[9]に ファイル \"bmp\\congra.bmp\" を登録しました．\n"));
  EXPECT_TRUE(BoxTexts().empty());

  for (auto& var : vars) DDReleaseSurface(&var);
  EXPECT_EQ(LiveSurfaces(), 2);  // only the primary chain is left
}

TEST_F(RegistryTest, FreedSlotIsTakenAgain) {
  WriteSmall("bmp\\a.bmp");
  DirectDrawSurface *a = nullptr, *b = nullptr, *c = nullptr;
  DDRegisterSurface(&a, "bmp\\a.bmp");
  // The same file under a second variable is legitimate and gets a slot of its own; only reusing a
  // variable is fatal.
  DDRegisterSurface(&b, "bmp\\a.bmp");
  // Release takes the variable's address because it nulls the variable as well as the slot's entry
  // in all three tables.
  DDReleaseSurface(&a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(tblSurface[0], nullptr);
  EXPECT_EQ(tblSurfaceOwner[0], nullptr);
  EXPECT_EQ(tblSurfaceFile[0], nullptr);
  // Slot 0 is free and slot 1 taken, so the search must return to 0 instead of going on to 2.
  DDRegisterSurface(&c, "bmp\\a.bmp");
  EXPECT_EQ(tblSurface[0], c);
  EXPECT_EQ(tblSurfaceOwner[0], &c);
  EXPECT_EQ(tblSurface[1], b);
  EXPECT_EQ(DebugLines().back().substr(0, 15), Bytes({0x81, 0xA1}) + "tblSurface[0]");
}

TEST_F(RegistryTest, DoubleUseReleasesEverythingAndEndsTheGame) {
  WriteSmall("bmp\\a.bmp");
  DirectDrawSurface *back = nullptr, *bar = nullptr;
  DDRegisterSurface(&back, "bmp\\a.bmp");
  DDRegisterSurface(&bar, "bmp\\a.bmp");
  // Drops the two successful registration lines, leaving only what the double use reports.
  headless::ClearRecords();
  DDRegisterSurface(&back, "bmp\\a.bmp");

  EXPECT_EQ(back, nullptr);
  // bar took no part in the mistake and its address was not passed to the failing call; it is
  // nulled because the whole registry is released through the stored owner addresses.
  EXPECT_EQ(bar, nullptr);
  EXPECT_EQ(tblSurface[0], nullptr);
  EXPECT_EQ(tblSurface[1], nullptr);
  EXPECT_EQ(LiveSurfaces(), 2);
  EXPECT_EQ(
      BoxTexts(),
      std::vector<std::string>{Cp932(
          "サーフェス変数を二重に使用しようとしています。\nゲームアプリケーションは中断します。")});
  EXPECT_EQ(BoxCaptions(), std::vector<std::string>{Cp932("サーフェス・登録エラー!!")});
  EXPECT_EQ(DebugLines(), std::vector<std::string>{Cp932("★サーフェス変数への二重使用。\n")});
  EXPECT_EQ(fatal_error_, 1);
  EXPECT_TRUE(QuitPosted());
}

// In English the boxes speak English; the debug lines stay the game's own.
TEST_F(RegistryTest, TheBoxesSpeakThePlayersLanguage) {
  ASSERT_TRUE(platform::SetTextLanguage(platform::kEnglish));
  WriteSmall("bmp\\a.bmp");
  DirectDrawSurface* back = nullptr;
  DDRegisterSurface(&back, "bmp\\a.bmp");
  headless::ClearRecords();
  DDRegisterSurface(&back, "bmp\\a.bmp");
  DirectDrawSurface* none = nullptr;
  // Adds the release error as the second box and second debug line, hence the order in the lists
  // below.
  DDReleaseSurface(&none);
  EXPECT_EQ(BoxCaptions(),
            (std::vector<std::string>{"Surface registration error!!", "Surface release error!!"}));
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{
                "A surface variable is about to be used twice.\n"
                "The game application will stop.",
                "That surface's information is not valid.\n(A NULL value was received)"}));
  EXPECT_EQ(DebugLines(),
            (std::vector<std::string>{
                Cp932("★サーフェス変数への二重使用。\n"),
                Cp932("★そのサーフェスの情報は，有効ではありません。(NULL値を受け取りました)\n")}));
  // The language outlasts this test, so it is put back for those that follow; the EXPECT checks
  // above do not return early and cannot skip this line.
  platform::SetTextLanguage(platform::kJapanese);
}

TEST_F(RegistryTest, TooManyRegistrationsEndTheGameWithoutMakingTheSurface) {
  WriteSmall("bmp\\a.bmp");
  // One variable more than there are slots, sized once: growing the vector later could move the
  // elements whose addresses the registry holds.
  std::vector<DirectDrawSurface*> vars(kSurfaceSlots + 1, nullptr);
  for (int i = 0; i < kSurfaceSlots; ++i) DDRegisterSurface(&vars[i], "bmp\\a.bmp");
  // Proves the table is full to its last slot, without which the next registration would not test
  // the limit.
  ASSERT_NE(tblSurface[kSurfaceSlots - 1], nullptr);
  headless::ClearRecords();
  // A missing file: had the surface been attempted, the creation error would show instead.
  DDRegisterSurface(&vars[kSurfaceSlots], "bmp\\missing.bmp");

  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                Cp932("サーフェスの登録数が多すぎます。\nゲームアプリケーションは中断します。")});
  EXPECT_EQ(BoxCaptions(), std::vector<std::string>{Cp932("サーフェス・登録エラー!!")});
  EXPECT_EQ(DebugLines(), std::vector<std::string>{Cp932("★サーフェス登録数が多すぎます\n")});
  // Covers the refused variable and all those registered before it, which the fatal path released.
  for (DirectDrawSurface* var : vars) ASSERT_EQ(var, nullptr);
  EXPECT_EQ(LiveSurfaces(), 2);
  EXPECT_EQ(fatal_error_, 1);
  EXPECT_TRUE(QuitPosted());
  // Later registrations can fill the emptied registry again.
  DirectDrawSurface* again = nullptr;
  DDRegisterSurface(&again, "bmp\\a.bmp");
  EXPECT_EQ(tblSurface[0], again);
}

TEST_F(RegistryTest, MissingBitmapEndsTheGameWithoutADirectDrawBox) {
  WriteSmall("bmp\\a.bmp");
  DirectDrawSurface *first = nullptr, *second = nullptr;
  DDRegisterSurface(&first, "bmp\\a.bmp");
  headless::ClearRecords();
  // One good surface is already registered, so this failure also shows that the rest of the
  // registry is given up with it.
  DDRegisterSurface(&second, "bmp\\none.bmp");

  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                Cp932("サーフェスの生成に失敗しました。\nビットマップがないかもしれません。\n")});
  EXPECT_EQ(BoxCaptions(), std::vector<std::string>{Cp932("サーフェス・生成エラー!!")});
  // The report arrives as three separate debug outputs: the opening, the bare file name and the
  // line end.
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{Cp932("★サーフェスの生成エラーです["),
                                                    "bmp\\none.bmp", "\n"}));
  EXPECT_EQ(fatal_error_, 1);
  EXPECT_TRUE(QuitPosted());

  // The name of a registered surface, its file gone since: the line still names it after the
  // registry has let go of its copy.
  DDRegisterSurface(&first, "bmp\\a.bmp");
  // The registry uses the game's backslash name, while std::filesystem needs the host's path.
  std::filesystem::remove(crt::HostPath("bmp\\a.bmp"));
  headless::ClearRecords();
  DDRegisterSurface(&second, tblSurfaceFile[0]);
  EXPECT_EQ(DebugLines(),
            (std::vector<std::string>{Cp932("★サーフェスの生成エラーです["), "bmp\\a.bmp", "\n"}));
}

// Damaged bitmaps fail as a missing one does: no surface, the registry's box, nothing read past
// the file's end (the sanitizer build watches that).
TEST_F(RegistryTest, DamagedBitmapsFailCleanly) {
  BmpLayout layout;
  layout.width = 16;
  layout.height = 16;
  layout.colours = DistinctColours(256);
  const std::vector<std::uint8_t> good = EncodeBmp(layout);
  // Patches a fresh copy each time, so damage does not add up between cases. Offsets are not
  // checked against the size; the furthest patch here ends at byte 26.
  auto with = [&](std::size_t offset, std::vector<std::uint8_t> patch) {
    std::vector<std::uint8_t> bytes = good;
    for (std::size_t i = 0; i < patch.size(); ++i) bytes[offset + i] = patch[i];
    return bytes;
  };
  // The cuts follow the BMP layout: the file header is 14 bytes, and with a 40-byte info header
  // the 256 colours of four bytes run from 54 to 1078, so 300 falls inside them. Offset 10 holds
  // the pixel offset, 18 the width and 22 the height, little-endian; FF FF FF 7F is 2147483647.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"file header only", {good.begin(), good.begin() + 14}},
      {"cut in the colour table", {good.begin(), good.begin() + 300}},
      {"cut in the pixels", {good.begin(), good.end() - 100}},
      {"not a bitmap", with(0, {'X', 'Y'})},
      {"absurd size", with(18, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"pixel offset past the end", with(10, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"zero width", with(18, {0, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("bmp\\bad.bmp", c.bytes);
    headless::ClearRecords();
    // Reset for each case, or the first failure would satisfy the check for all later ones.
    fatal_error_ = 0;
    DirectDrawSurface* var = nullptr;
    DDRegisterSurface(&var, "bmp\\bad.bmp");
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(fatal_error_, 1);
    // back() on an empty list is undefined, so this has to stop the test. Only the last caption is
    // compared; boxes before it are tolerated.
    ASSERT_FALSE(BoxCaptions().empty());
    EXPECT_EQ(BoxCaptions().back(), Cp932("サーフェス・生成エラー!!"));
    EXPECT_EQ(LiveSurfaces(), 2);
  }
}

TEST_F(RegistryTest, LongNameLineIsCutToItsBuffer) {
  // 4 + 150 + 4 = 158 characters, more than the debug line can carry but kept whole in
  // tblSurfaceFile.
  const std::string name = "bmp\\" + std::string(150, 'n') + ".bmp";
  WriteSmall(name);
  DirectDrawSurface* var = nullptr;
  DDRegisterSurface(&var, name.c_str());
  ASSERT_NE(var, nullptr);
  EXPECT_STREQ(tblSurfaceFile[0], name.c_str());
  const std::string full =
      Cp932("■tblSurface[0]に ファイル \"") + name + Cp932("\" を登録しました．\n");
  ASSERT_EQ(DebugLines().size(), 1u);
  // The text before the name takes 28 bytes in code page 932, so 99 bytes leave room for the first
  // 71 of the name; the closing words and line end are lost.
  EXPECT_EQ(DebugLines()[0], full.substr(0, 99));
}

TEST_F(RegistryTest, ReleasingNullOrUnregisteredSurfaces) {
  DirectDrawSurface* none = nullptr;
  DDReleaseSurface(&none);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{
                Cp932("そのサーフェスの情報は，有効ではありません。\n(NULL値を受け取りました)")});
  EXPECT_EQ(BoxCaptions(), std::vector<std::string>{Cp932("サーフェス解放エラー!!")});
  EXPECT_EQ(DebugLines(),
            std::vector<std::string>{
                Cp932("★そのサーフェスの情報は，有効ではありません。(NULL値を受け取りました)\n")});
  // Releasing null is reported but not fatal, unlike the registration errors.
  EXPECT_EQ(fatal_error_, 0);
  EXPECT_FALSE(QuitPosted());

  // A work surface is not the registry's: left alone, not reported.
  headless::ClearRecords();
  DirectDrawSurface* work = DDCreateWorkSurface(8, 8);
  ASSERT_NE(work, nullptr);
  // A copy is passed because release nulls the variable of a registered surface; work stays valid
  // for the comparison and the final Release.
  DirectDrawSurface* held = work;
  DDReleaseSurface(&held);
  EXPECT_EQ(held, work);
  // The two of the primary chain plus the work surface, which is still alive.
  EXPECT_EQ(LiveSurfaces(), 3);
  EXPECT_TRUE(DebugLines().empty());
  EXPECT_TRUE(BoxTexts().empty());
  work->Release();
}

}  // namespace
}  // namespace gfx_test
