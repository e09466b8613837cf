// Playback: the round robin over scripted buffers, and the same rules on the real buffers.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/soft/faults.h"
#include "platform/soft/sound/sound_control.h"
#include "sound/sound.h"
#include "tests/sound/fake_buffer.h"
#include "tests/sound/wave_bytes.h"

namespace {

using sound_test::Bytes;
using sound_test::Cp;
using sound_test::FakeBuffer;
using sound_test::InstallSlot;
using Log = std::vector<std::string>;

// Checks which buffer of a slot DSPlay picks, what it does with a busy, lost, missing or failing
// one, and how DSStop resets them. The first fixture puts scripted buffers in the slot, so the
// shared log shows the exact order of calls. The second loads a wave file and lets rendered audio
// move the status. Both clear the debug records after set-up, so the lines compared come from the
// test's own calls.
const std::string kNoObject = "★DSPlay : 指定されたｵﾌﾞｼﾞｪｸﾄが見つからない!!\n";
const std::string kNoBuffer = "★DSPlay : ｻｳﾝﾄﾞﾊﾞｯﾌｧｵﾌﾞｼﾞｪｸﾄが見つからない!!\n";
const std::string kNoStatus = "★DSPlay : ｽﾃｰﾀｽの取得に失敗した!!\n";

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_EQ(DSInit(5), 1);
    headless::ClearRecords();
  }
  // Runs before the members are destroyed, so the slots still point at live fakes while the table
  // is released.
  void TearDown() override { DSRelease(); }
  const std::vector<std::string>& Lines() { return headless::DebugLines(); }
  // Four bytes of data match the fakes' four bytes, so a refill can be compared whole.
  SOUNDOBJ* TwoBuffers() { return InstallSlot(1, {&b0, &b1}, {9, 8, 7, 6}); }

  Log log;
  FakeBuffer b0{"b0", &log, 4};
  FakeBuffer b1{"b1", &log, 4};
};

TEST_F(Playback, ASlotThatIsNotThereIsRefused) {
  // Nothing was put in slot 0, 5 is the count given to DSInit, and -1 lies below the table.
  for (int slot : {0, 5, -1}) {
    headless::ClearRecords();
    EXPECT_EQ(DSPlay(slot, 0), 0);
    EXPECT_EQ(DSStop(slot), 0);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{Cp(kNoObject.c_str()),
                                        Cp("★DSStop : 指定されたｵﾌﾞｼﾞｪｸﾄが見つからない!!\n")}));
  }
}

TEST_F(Playback, TwoBuffersThreePlaysCutOffTheOldest) {
  SOUNDOBJ* sound = TwoBuffers();
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(log, (Log{"b0.GetStatus", "b0.Play"}));
  EXPECT_TRUE(Lines().empty());

  log.clear();
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(log, (Log{"b0.GetStatus", "b1.GetStatus", "b1.Play"}));
  EXPECT_EQ(sound->iCurrent, 1);

  log.clear();
  // Both fakes still report playing. The step from b1 wraps to b0, the one started first, which is
  // busy too and so is stopped and rewound before it plays again.
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(
      log, (Log{"b1.GetStatus", "b0.GetStatus", "b0.Stop", "b0.SetCurrentPosition(0)", "b0.Play"}));
  EXPECT_EQ(sound->iCurrent, 0);
  // The records were not cleared between the plays: none for the first, one step each for the
  // second and third.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"iCurrent++\n", "iCurrent++\n"}));
}

TEST_F(Playback, PlaysFarApartStartTheSameBuffer) {
  SOUNDOBJ* sound = TwoBuffers();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(DSPlay(1, 0), 1);
    b0.status = 0;  // the sound has ended before the next play
  }
  EXPECT_EQ(log,
            (Log{"b0.GetStatus", "b0.Play", "b0.GetStatus", "b0.Play", "b0.GetStatus", "b0.Play"}));
  EXPECT_EQ(sound->iCurrent, 0);
  EXPECT_TRUE(Lines().empty());
}

// With a single buffer there is nowhere to step to, so the sound under way goes on and the play
// still counts as a success.
TEST_F(Playback, OneBusyBufferIsLeftAlone) {
  InstallSlot(2, {&b0}, {1, 2});
  b0.status = DSBSTATUS_PLAYING;
  EXPECT_EQ(DSPlay(2, 0), 1);
  EXPECT_EQ(log, Log{"b0.GetStatus"});
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Playback, OnlyALoopFlagOfExactlyOneLoops) {
  TwoBuffers();
  for (const auto& [flag, call] :
       {std::pair{1, "b0.Play(loop)"}, {2, "b0.Play"}, {-1, "b0.Play"}}) {
    log.clear();
    // The last round's Play left b0 playing; without this reset DSPlay would step on to b1.
    b0.status = 0;
    DSPlay(1, flag);
    EXPECT_EQ(log.back(), call) << flag;
  }
}

// The memory must be restored before it can be locked, and filled before it plays. The bytes come
// from the record's own wave data.
TEST_F(Playback, ALostBufferIsRestoredRefilledAndPlayed) {
  SOUNDOBJ* sound = TwoBuffers();
  b0.status = DSBSTATUS_BUFFERLOST;
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(log, (Log{"b0.GetStatus", "b0.Restore", "b0.Lock(0,4)", "b0.Unlock", "b0.Play"}));
  EXPECT_EQ(b0.bytes, (std::vector<BYTE>{9, 8, 7, 6}));
  EXPECT_EQ(sound->iCurrent, 0);
}

// Failure at either step still returns 1 but never reaches Play. The failed Restore leaves b0
// lost, so the second half takes the same path one step further, to the Lock, and only that
// failure prints a line.
TEST_F(Playback, ALostBufferThatCannotBeRefilledStaysSilent) {
  TwoBuffers();
  b0.status = DSBSTATUS_BUFFERLOST;
  b0.restore_result = DSERR_BUFFERLOST;
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(log, (Log{"b0.GetStatus", "b0.Restore"}));
  EXPECT_TRUE(Lines().empty());

  log.clear();
  b0.restore_result = DS_OK;
  b0.lock_result = DSERR_INVALIDCALL;
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(log, (Log{"b0.GetStatus", "b0.Restore", "b0.Lock(0,4)"}));
  EXPECT_EQ(Lines(), std::vector<std::string>{Cp("★DSFillBuffer : ﾊﾞｯﾌｧのﾛｯｸに失敗!!\n")});
}

// The status is compared as a whole, not by its bit: with one more bit set, b0 counts as neither
// lost nor busy and is played directly.
TEST_F(Playback, OnlyExactlyLostIsRestored) {
  TwoBuffers();
  b0.status = DSBSTATUS_BUFFERLOST | 4;
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(log, (Log{"b0.GetStatus", "b0.Play"}));
}

TEST_F(Playback, AFailedStatusQueryIsNamed) {
  SOUNDOBJ* sound = TwoBuffers();
  b0.status_result = DSERR_INVALIDPARAM;
  EXPECT_EQ(DSPlay(1, 0), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{Cp(kNoStatus.c_str()),
                                      "DS : DSPlay : Error code| DSERR_INVALIDPARAM |\n"}));

  // The second query fails after the step: iCurrent keeps its new value.
  headless::ClearRecords();
  // Now b0 answers and is busy, which sends DSPlay on to b1, where the query fails.
  b0.status_result = DS_OK;
  b0.status = DSBSTATUS_PLAYING;
  b1.status_result = DSERR_GENERIC;
  EXPECT_EQ(DSPlay(1, 0), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"iCurrent++\n", Cp(kNoStatus.c_str()),
                                               "DS : DSPlay : Error code| DSERR_GENERIC |\n"}));
  EXPECT_EQ(sound->iCurrent, 1);
}

// The step to the null entry is kept, so the second play starts on it and fails without another
// "iCurrent++" line.
TEST_F(Playback, AMissingBufferIsNamed) {
  SOUNDOBJ* sound = InstallSlot(3, {&b0, nullptr}, {1});
  b0.status = DSBSTATUS_PLAYING;
  EXPECT_EQ(DSPlay(3, 0), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"iCurrent++\n", Cp(kNoBuffer.c_str())}));
  EXPECT_EQ(sound->iCurrent, 1);
  headless::ClearRecords();
  EXPECT_EQ(DSPlay(3, 0), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{Cp(kNoBuffer.c_str())});
}

// DSStop goes through the buffers in index order wherever iCurrent stands and leaves iCurrent
// alone, so the next play starts at b1, now idle.
TEST_F(Playback, StopSilencesAndRewindsEveryBuffer) {
  SOUNDOBJ* sound = TwoBuffers();
  sound->iCurrent = 1;
  b0.status = b1.status = DSBSTATUS_PLAYING;
  EXPECT_EQ(DSStop(1), 1);
  EXPECT_EQ(log,
            (Log{"b0.Stop", "b0.SetCurrentPosition(0)", "b1.Stop", "b1.SetCurrentPosition(0)"}));
  EXPECT_EQ(sound->iCurrent, 1);
  log.clear();
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(log, (Log{"b1.GetStatus", "b1.Play"}));
}

// The same rules on the platform's buffers, whose status comes from the mixer's clock.
class RealPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_EQ(DSInit(5), 1);
    // A second of 16-bit silence-free noise at 22,050 Hz: long next to the test's renders.
    Bytes samples;
    // Values run from 1000 to 5900 and repeat every 50 samples; none is zero, so a buffer that
    // sounds can't be taken for silence.
    for (int i = 0; i < 22050; ++i) sound_test::PutLe(samples, 1000u + (i % 50) * 100, 2);
    dir.Write("wave/long.wav", sound_test::Wave(1, 22050, 16, samples));
    // The last argument asks for two buffers, which the tests reach as lpDSBuffer[0] and
    // lpDSBuffer[1].
    ASSERT_EQ(DSLoadWave(1, "wave\\long.wav", 2), 1);
    sound = lpSOUND[1];
    headless::ClearRecords();
  }
  void TearDown() override { DSRelease(); }
  DWORD Status(int buffer) {
    DWORD status = 0;
    EXPECT_EQ(sound->lpDSBuffer[buffer]->GetStatus(&status), DS_OK);
    return status;
  }
  sound_test::ScratchDir dir;
  SOUNDOBJ* sound = nullptr;
};

TEST_F(RealPlayback, BuffersSoundForAsLongAsTheirDataLasts) {
  // Rendering runs at 48,000 frames a second, so the one-second sound lasts 48,000 frames. Buffer
  // 0 starts at frame 0 and buffer 1 at 24,000. At 48,100 only the first has ended; at 72,100 the
  // second is past its end at 72,000 too.
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(Status(0), DSBSTATUS_PLAYING);
  headless::RenderAudio(24000);
  EXPECT_EQ(DSPlay(1, 0), 1);  // buffer 0 still sounds: buffer 1 starts
  EXPECT_EQ(sound->iCurrent, 1);
  headless::RenderAudio(24100);  // buffer 0 has ended, buffer 1 goes on
  EXPECT_EQ(Status(0), 0u);
  EXPECT_EQ(Status(1), DSBSTATUS_PLAYING);
  headless::RenderAudio(24000);
  EXPECT_EQ(Status(1), 0u);
}

TEST_F(RealPlayback, AFaultyStatusQueryIsNamed) {
  soft::InjectFault("GetStatus", DSERR_GENERIC);
  EXPECT_EQ(DSPlay(1, 0), 0);
  EXPECT_EQ(headless::DebugLines(),
            (std::vector<std::string>{Cp(kNoStatus.c_str()),
                                      "DS : DSPlay : Error code| DSERR_GENERIC |\n"}));
}

TEST_F(RealPlayback, ALostBufferComesBackWithTheSlotsOwnCopy) {
  // A tenth of a second from the start of the sound, kept as the reference for the replay.
  const std::vector<float> first = [] {
    DSPlay(1, 0);
    return headless::RenderAudio(4800);
  }();
  // Rewinds buffer 0; otherwise the replay could not match a reference taken from the beginning.
  DSStop(1);
  soft::LoseSoundBuffer(sound->lpDSBuffer[0]);
  EXPECT_EQ(Status(0), DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(Status(1), DSBSTATUS_BUFFERLOST);  // the duplicate shares the lost memory
  // The file's view is long gone: the refill comes from lpWaveData.
  EXPECT_EQ(DSPlay(1, 0), 1);
  EXPECT_EQ(Status(0), DSBSTATUS_PLAYING);
  EXPECT_EQ(sound->iCurrent, 0);
  EXPECT_EQ(headless::RenderAudio(4800), first);
}

TEST_F(RealPlayback, StopThenPlayStartsFromTheBeginning) {
  DSPlay(1, 0);
  const std::vector<float> first = headless::RenderAudio(4800);
  DSStop(1);
  EXPECT_EQ(Status(0), 0u);
  EXPECT_EQ(headless::RenderAudio(100), std::vector<float>(200, 0.0f));
  DSPlay(1, 0);
  // The stopped buffer is idle, so the replay uses buffer 0 again without a step.
  EXPECT_EQ(sound->iCurrent, 0);
  EXPECT_EQ(headless::RenderAudio(4800), first);
}

}  // namespace
