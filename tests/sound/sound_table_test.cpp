// The sound table: start-up lines, slot checks, release, and error names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/soft/faults.h"
#include "platform/soft/sound/sound_control.h"
#include "sound/sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

using sound_test::Cp;

// Checks the sound table through what it leaves outside: the debug lines in their order, the
// globals SoundMax, lpDS and lpSOUND, and the count of live buffers. A test begins on a fresh
// headless platform with DSInit not yet called, so it can arm a fault first or read the start-up
// lines themselves. Tests that load waves make their own scratch directory after that and write a
// small file for DSLoadWave. TearDown calls DSRelease even where DSInit failed or the test already
// released, so release has to cope with both.
class SoundTable : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
  void TearDown() override { DSRelease(); }
  const std::vector<std::string>& Lines() { return headless::DebugLines(); }
};

TEST_F(SoundTable, InitWithFiveSlotsWritesItsFiveLinesAndLeavesEverySlotEmpty) {
  ASSERT_EQ(DSInit(5), 1);
  const std::vector<std::string> expected = {
      Cp("☆DSInit : DirectSoundCreate OK!!\n"), Cp("☆DSInit : SetCooperativeLevel OK!!\n"),
      Cp("☆DSInit : SoundMax parameter OK!!\n"), Cp("☆DSInit : lpSOUND配列の確保 OK!!\n"),
      Cp("☆DSInit : lpSOUND配列の初期化 OK!!\n")};
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(Lines()[0].substr(0, 2), "\x81\x99");  // the white star of the code page
  EXPECT_EQ(SoundMax, 5);
  EXPECT_NE(lpDS, nullptr);
  // Runs one index past each end: slots 0 to 4 exist but are empty, while -1 and 5 lie outside the
  // table, and all must give 0.
  for (int slot = -1; slot <= 5; ++slot) EXPECT_EQ(DSIsValid(slot), 0) << slot;
}

TEST_F(SoundTable, ACountOfZeroOrLessFailsAfterDirectSoundIsUp) {
  for (int count : {0, -3}) {
    // Drops the lines of the previous pass, since the whole record is compared below.
    headless::ClearRecords();
    EXPECT_EQ(DSInit(count), 0);
    const std::vector<std::string> expected = {Cp("☆DSInit : DirectSoundCreate OK!!\n"),
                                               Cp("☆DSInit : SetCooperativeLevel OK!!\n"),
                                               Cp("★DSInit : SoundMax (≦0) Error !!")};
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(SoundMax, 0);
    EXPECT_EQ(DSIsValid(0), 0);
    // The count is refused only after DirectSound has been created, so the object is released here
    // before the next pass calls DSInit again.
    DSRelease();
  }
}

TEST_F(SoundTable, FailuresOfDirectSoundAreNamed) {
  soft::InjectFault("DirectSoundCreate", DSERR_NODRIVER);
  EXPECT_EQ(DSInit(5), 0);
  EXPECT_EQ(Lines(),
            std::vector<std::string>{
                "DS : DSInit : DirectSoundCreate Error !!  : Error code| DSERR_NODRIVER |\n"});

  headless::ClearRecords();
  // The first fault no longer acts by now: this second DSInit gets past DirectSoundCreate, as its
  // OK line shows, and stops one step later.
  soft::InjectFault("SetCooperativeLevel", DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(DSInit(5), 0);
  const std::vector<std::string> expected = {
      Cp("☆DSInit : DirectSoundCreate OK!!\n"),
      Cp("DS : ★DSInit : SetCooperativeLevel Error !!  : Error code| DSERR_PRIOLEVELNEEDED |\n")};
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(SoundMax, 0);
}

TEST_F(SoundTable, AFailedTableAllocationIsReported) {
  // Passing the count check is not enough to set SoundMax: when the table cannot be allocated it
  // must still read 0, so that no slot counts as usable.
  soft::InjectFault("GlobalAlloc", E_OUTOFMEMORY);
  EXPECT_EQ(DSInit(5), 0);
  EXPECT_EQ(Lines().back(), Cp("★DSInit : ｻｳﾝﾄﾞ管理用ﾊﾞｯﾌｧのﾒﾓﾘ確保ｴﾗｰ!!"));
  EXPECT_EQ(SoundMax, 0);
}

TEST_F(SoundTable, ErrorNamesFillTheLine) {
  const struct {
    HRESULT code;
    const char* name;
  } cases[] = {
      {DS_OK, "DS_OK"},
      {DSERR_ALLOCATED, "DSERR_ALLOCATED"},
      {DSERR_ALREADYINITIALIZED, "DSERR_ALREADYINITIALIZED"},
      {DSERR_BADFORMAT, "DSERR_BADFORMAT"},
      {DSERR_BUFFERLOST, "DSERR_BUFFERLOST"},
      {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL"},
      {DSERR_GENERIC, "DSERR_GENERIC"},
      {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
      {DSERR_INVALIDPARAM, "DSERR_INVALIDPARAM"},
      {DSERR_NOAGGREGATION, "DSERR_NOAGGREGATION"},
      {DSERR_NODRIVER, "DSERR_NODRIVER"},
      {DSERR_NOINTERFACE, "DSERR_NOINTERFACE"},
      {DSERR_OTHERAPPHASPRIO, "DSERR_OTHERAPPHASPRIO"},
      {DSERR_OUTOFMEMORY, "DSERR_OUTOFMEMORY"},
      {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED"},
      {DSERR_UNINITIALIZED, "DSERR_UNINITIALIZED"},
      {DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED"},
      {static_cast<HRESULT>(0x88780001u), "??? Unknown Error"},
      {1, "??? Unknown Error"},
  };
  // The last two cases, a code in the DirectSound range without a name here and a plain 1, must
  // both fall through to the unknown text.
  for (const auto& c : cases) {
    headless::ClearRecords();
    DSError("DSPlay", c.code);
    EXPECT_EQ(Lines(), std::vector<std::string>{std::string("DS : DSPlay : Error code| ") + c.name +
                                                " |\n"});
  }
}

TEST_F(SoundTable, AnOverlongErrorTextIsCutToTheLine) {
  const std::string text(300, 'x');
  DSError(text.c_str(), DSERR_GENERIC);
  ASSERT_EQ(Lines().size(), 1u);
  // The newline survives the cut: 5 characters of prefix, 121 of what follows and the newline make
  // 127, so the log still breaks after an overlong text.
  EXPECT_EQ(Lines()[0].size(), 127u);
  EXPECT_EQ(Lines()[0].substr(0, 5), "DS : ");
  EXPECT_EQ(Lines()[0].back(), '\n');
}

TEST_F(SoundTable, FreeingASlotReleasesItsBuffersOnce) {
  sound_test::ScratchDir dir;
  dir.Write("wave/a.wav", sound_test::Wave(1, 22050, 8, sound_test::Bytes(100, 0x80)));
  ASSERT_EQ(DSInit(5), 1);
  // Taken after DSInit, so that the difference below counts just the buffers of the wave: three
  // for a DupCount of 3.
  const int before = soft::LiveSoundBufferCount();
  ASSERT_EQ(DSLoadWave(2, "wave\\a.wav", 3), 1);
  EXPECT_EQ(soft::LiveSoundBufferCount(), before + 3);
  EXPECT_EQ(DSIsValid(2), 1);
  EXPECT_EQ(DSReleaseWave(2), 1);
  EXPECT_EQ(DSPlay(2, 0), 1);  // still plays after DSReleaseWave

  EXPECT_EQ(DSFreeSlot(2), 1);
  EXPECT_EQ(soft::LiveSoundBufferCount(), before);
  EXPECT_EQ(lpSOUND[2], nullptr);
  // The slot is already null, so the second call reports 0 instead of releasing the buffers again.
  EXPECT_EQ(DSFreeSlot(2), 0);

  headless::ClearRecords();
  EXPECT_EQ(DSReleaseWave(2), 0);
  EXPECT_EQ(Lines(),
            std::vector<std::string>{Cp("DSReleaseWave : 指定されたｵﾌﾞｼﾞｪｸﾄが見つかりません!!\n")});
}

TEST_F(SoundTable, ReleaseEmptiesEverySlotAndMayRunTwice) {
  sound_test::ScratchDir dir;
  dir.Write("wave/a.wav", sound_test::Wave(2, 44100, 16, sound_test::Bytes(400, 0)));
  ASSERT_EQ(DSInit(5), 1);
  const int before = soft::LiveSoundBufferCount();
  ASSERT_EQ(DSLoadWave(1, "wave\\a.wav", 2), 1);
  ASSERT_EQ(DSLoadWave(4, "wave\\a.wav", 2), 1);
  // Cleared before the first release, so the empty record at the end proves that both releases
  // were silent.
  headless::ClearRecords();
  DSRelease();
  EXPECT_EQ(soft::LiveSoundBufferCount(), before);
  EXPECT_EQ(lpDS, nullptr);
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(DSIsValid(slot), 0);
  DSRelease();
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
