// Loading waves into slots: the search and its lines, the slot after each failure, the buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"
#include "platform/soft/faults.h"
#include "platform/soft/sound/sound_control.h"
#include "sound/sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

using sound_test::Bytes;
using sound_test::Cp;
using sound_test::FmtData;
using sound_test::Riff;

// Loads waves into a five-slot table and checks three things after each outcome: the debug lines,
// the record in lpSOUND and the number of live buffers. The images come from Riff, are written to
// the scratch directory and are then found by DSLoadWave under a relative name, so the directory
// must be the working directory during the load. Failures are forced at successive stages, from
// the arguments through the search and the record's allocation to creating, duplicating and
// filling buffers. What remains in the slot differs by stage: the old wave, nothing, or a zeroed
// record.
class WaveLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_EQ(DSInit(5), 1);
    // Removes DSInit's own lines, so that a test can compare the whole record with what the load
    // wrote.
    headless::ClearRecords();
  }
  void TearDown() override { DSRelease(); }
  const std::vector<std::string>& Lines() { return headless::DebugLines(); }
  Bytes Contents(DirectSoundBuffer* buffer, DWORD size) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    EXPECT_EQ(buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    // A lock that starts at 0 and stays within the buffer does not wrap, so all the bytes are in
    // the first part.
    EXPECT_EQ(bytes2, 0u);
    // Copied before Unlock, after which the locked pointer may no longer be used.
    Bytes out(static_cast<BYTE*>(part1), static_cast<BYTE*>(part1) + bytes1);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    return out;
  }

  sound_test::ScratchDir dir;
  const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // odd: the chunk gets a pad byte
  // Built from samples, so it must stay declared after it: members are initialised in order of
  // declaration. The image is 56 bytes: 8 of RIFF header, 4 of form, 24 of fmt chunk and 20 of
  // data chunk with its pad.
  const Bytes wave = Riff({{"fmt ", FmtData(1, 11025, 8)}, {"data", samples}});
};

// The six lines that open a search by name, resource first and then file. The name is a record of
// its own because it is written by a separate output call; it is not converted, so it should be
// plain ASCII.
std::vector<std::string> NameLines(const char* name) {
  return {Cp("☆ DSGetResource : ["), name, Cp("] ﾘｿｰｽ名 OK!!\n"),
          Cp("☆DSGetFile : ["),      name, Cp("] ﾌｧｲﾙ名 OK!!\n")};
}

TEST_F(WaveLoad, AFileFillsTheSlotWithSharedBuffers) {
  dir.Write("wave/hit.wav", wave);
  const int before = soft::LiveSoundBufferCount();
  ASSERT_EQ(DSLoadWave(2, "wave\\hit.wav", 2), 1);
  std::vector<std::string> expected = NameLines("wave\\hit.wav");
  for (const char* line :
       {"☆DSGetFile : ﾌｧｲﾙ発見!!\n", "☆DSGetFile : ﾌｧｲﾙ ﾒﾓﾘﾏｯﾋﾟﾝｸﾞ ｵﾌﾞｼﾞｪｸﾄ 生成成功!!\n",
        "☆DSGetFile : ﾌｧｲﾙ ﾏｯﾋﾟﾝｸﾞ成功!!\n", "☆DSGetFile : Waveﾃﾞｰﾀ の分解 OK!!\n"})
    expected.push_back(Cp(line));
  EXPECT_EQ(Lines(), expected);

  const SOUNDOBJ* sound = lpSOUND[2];
  // 11, not 12: the pad byte of the chunk is not part of the wave.
  EXPECT_EQ(sound->dwWaveSize, samples.size());
  EXPECT_EQ(sound->DupCount, 2);
  EXPECT_EQ(sound->iCurrent, 0);
  EXPECT_EQ(Bytes(sound->lpWaveData, sound->lpWaveData + sound->dwWaveSize), samples);
  EXPECT_EQ(soft::LiveSoundBufferCount(), before + 2);
  // Buffer 1 is a duplicate: the same memory, holding the bytes without a fill of its own.
  EXPECT_EQ(Contents(sound->lpDSBuffer[0], sound->dwWaveSize), samples);
  EXPECT_EQ(Contents(sound->lpDSBuffer[1], sound->dwWaveSize), samples);
  void* part0 = nullptr;
  void* part1 = nullptr;
  DWORD n0 = 0, n1 = 0;
  sound->lpDSBuffer[0]->Lock(0, 4, &part0, &n0, nullptr, nullptr, 0);
  sound->lpDSBuffer[1]->Lock(0, 4, &part1, &n1, nullptr, nullptr, 0);
  // Equal addresses show that the duplicate shares memory, which equal contents alone would not.
  EXPECT_EQ(part0, part1);
  // A buffer of exactly the data's size: one byte more cannot be locked.
  EXPECT_EQ(sound->lpDSBuffer[0]->Lock(0, sound->dwWaveSize + 1, &part0, &n0, &part1, &n1, 0),
            DSERR_INVALIDPARAM);
}

TEST_F(WaveLoad, AMissingNameTriesResourceThenFile) {
  EXPECT_EQ(DSLoadWave(1, "wave\\none.wav", 2), 0);
  std::vector<std::string> expected = NameLines("wave\\none.wav");
  expected.push_back(Cp("★DSGetFile : ﾌｧｲﾙ ｵｰﾌﾟﾝ ｴﾗｰ!!\n"));
  expected.push_back(Cp("★DSLoadWave : Waveﾃﾞｰﾀが見つからない!!\n"));
  EXPECT_EQ(Lines(), expected);
  // Half-width katakana stay single bytes of the code page.
  EXPECT_EQ(Lines()[6],
            "\x81\x9A"
            "DSGetFile : \xCC\xA7\xB2\xD9 \xB5\xB0\xCC\xDF\xDD \xB4\xD7\xB0!!\n");
  EXPECT_EQ(lpSOUND[1], nullptr);
}

TEST_F(WaveLoad, ANullNameIsRefusedByBothSources) {
  // With no name to print, the usual opening lines are absent; each source writes one refusal and
  // the load adds its own.
  EXPECT_EQ(DSLoadWave(1, nullptr, 2), 0);
  const std::vector<std::string> expected = {Cp("DSGetResource : ﾘｿｰｽ名が与えられていない!!\n"),
                                             Cp("DSGetFile : ﾌｧｲﾙ名が与えられていない!!\n"),
                                             Cp("★DSLoadWave : Waveﾃﾞｰﾀが見つからない!!\n")};
  EXPECT_EQ(Lines(), expected);
}

TEST_F(WaveLoad, ARefusedFileEndsTheSearchWithItsParserLine) {
  // The truncated image loses its pad byte and two samples: 53 bytes remain, 45 of them after the
  // header, while the RIFF length still claims 48. The empty one never reaches the parser and so
  // has no tail.
  const struct {
    const char* what;
    Bytes image;
    std::vector<const char*> tail;
  } cases[] = {
      {"truncated",
       Bytes(wave.begin(), wave.end() - 3),
       {"★DSParseWave : RIFF size Error !!\n", "★DSGetFile : DSParseWave() ｴﾗｰ!!\n"}},
      {"not RIFF",
       Bytes(20, 'x'),
       {"★DSParseWave : Unmatched RIFF form ID !!\n", "★DSGetFile : DSParseWave() ｴﾗｰ!!\n"}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    headless::ClearRecords();
    dir.Write("wave/bad.wav", c.image);
    EXPECT_EQ(DSLoadWave(1, "wave\\bad.wav", 2), 0) << c.what;
    std::vector<std::string> expected = NameLines("wave\\bad.wav");
    expected.push_back(Cp("☆DSGetFile : ﾌｧｲﾙ発見!!\n"));
    // A file of zero length cannot be mapped, so the search ends at the mapping object and the two
    // success lines do not appear.
    if (c.image.empty()) {
      expected.push_back(Cp("★DSGetFile : ﾌｧｲﾙ ﾒﾓﾘﾏｯﾋﾟﾝｸﾞ ｵﾌﾞｼﾞｪｸﾄ 生成失敗!!\n"));
    } else {
      expected.push_back(Cp("☆DSGetFile : ﾌｧｲﾙ ﾒﾓﾘﾏｯﾋﾟﾝｸﾞ ｵﾌﾞｼﾞｪｸﾄ 生成成功!!\n"));
      expected.push_back(Cp("☆DSGetFile : ﾌｧｲﾙ ﾏｯﾋﾟﾝｸﾞ成功!!\n"));
    }
    for (const char* line : c.tail) expected.push_back(Cp(line));
    expected.push_back(Cp("★DSLoadWave : Waveﾃﾞｰﾀが見つからない!!\n"));
    EXPECT_EQ(Lines(), expected) << c.what;
    EXPECT_EQ(lpSOUND[1], nullptr) << c.what;
  }
}

TEST_F(WaveLoad, DupCountZeroLeavesTheSlotAsItWas) {
  dir.Write("wave/hit.wav", wave);
  ASSERT_EQ(DSLoadWave(3, "wave\\hit.wav", 2), 1);
  const SOUNDOBJ* before = lpSOUND[3];
  headless::ClearRecords();
  // DupCount is checked before the old wave is given up, so the same record stays in the slot and
  // still plays.
  EXPECT_EQ(DSLoadWave(3, "wave\\hit.wav", 0), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{Cp("★DSLoadWave : DupCount ｴﾗｰ !!\n")});
  EXPECT_EQ(lpSOUND[3], before);
  EXPECT_EQ(DSPlay(3, 0), 1);
}

TEST_F(WaveLoad, AFailedReloadLeavesTheSlotEmpty) {
  dir.Write("wave/hit.wav", wave);
  const int before = soft::LiveSoundBufferCount();
  ASSERT_EQ(DSLoadWave(3, "wave\\hit.wav", 2), 1);
  // Unlike a bad DupCount, a name that is not found costs the slot its old wave: the record is
  // gone and its two buffers are released.
  EXPECT_EQ(DSLoadWave(3, "wave\\gone.wav", 2), 0);
  EXPECT_EQ(lpSOUND[3], nullptr);
  EXPECT_EQ(soft::LiveSoundBufferCount(), before);
}

TEST_F(WaveLoad, ARefusedBufferLeavesTheZeroedRecord) {
  dir.Write("wave/hit.wav", wave);
  soft::InjectFault("CreateSoundBuffer", DSERR_OUTOFMEMORY);
  EXPECT_EQ(DSLoadWave(1, "wave\\hit.wav", 2), 0);
  EXPECT_EQ(
      Lines().back(),
      Cp("DS : ★DSLoadWave : CreateSoundBuffer Error !!  : Error code| DSERR_OUTOFMEMORY |\n"));
  // The record stays in the slot after this failure, so DSIsValid answers 1 although there is
  // nothing to play. Callers cannot take a valid slot as proof of a loaded wave.
  ASSERT_EQ(DSIsValid(1), 1);
  const SOUNDOBJ* sound = lpSOUND[1];
  EXPECT_EQ(sound->dwWaveSize, 0u);
  EXPECT_EQ(sound->lpWaveData, nullptr);
  EXPECT_EQ(sound->DupCount, 0);
  EXPECT_EQ(sound->iCurrent, 0);
  EXPECT_EQ(sound->lpDSBuffer[0], nullptr);

  headless::ClearRecords();
  // The zeroed record must be harmless to the other calls: DSPlay fails with a line instead of
  // using the null buffer, while DSStop and DSFreeSlot succeed.
  EXPECT_EQ(DSPlay(1, 0), 0);
  EXPECT_EQ(Lines(),
            std::vector<std::string>{Cp("★DSPlay : ｻｳﾝﾄﾞﾊﾞｯﾌｧｵﾌﾞｼﾞｪｸﾄが見つからない!!\n")});
  EXPECT_EQ(DSStop(1), 1);
  EXPECT_EQ(DSFreeSlot(1), 1);
}

// These images pass the parser and are turned down only when the buffer is created. The 24-bit
// case holds 6 bytes, two whole frames of 3, so it is the format and not an uneven length that is
// refused.
TEST_F(WaveLoad, ADescriptionTheDeviceRefusesIsNamed) {
  const struct {
    const char* what;
    Bytes image;
    const char* name;
  } cases[] = {
      {"no fmt chunk", Riff({{"data", Bytes(8)}}), "DSERR_INVALIDPARAM"},
      {"no data", Riff({{"fmt ", FmtData(1, 8000, 8)}}), "DSERR_INVALIDPARAM"},
      {"24-bit", Riff({{"fmt ", FmtData(1, 8000, 24)}, {"data", Bytes(6)}}), "DSERR_BADFORMAT"},
      {"1 kHz", Riff({{"fmt ", FmtData(1, 1000, 8)}, {"data", Bytes(6)}}), "DSERR_BADFORMAT"},
  };
  // All cases use slot 4, so from the second pass on the load also has to replace the zeroed
  // record left by the one before.
  for (const auto& c : cases) {
    dir.Write("wave/odd.wav", c.image);
    EXPECT_EQ(DSLoadWave(4, "wave\\odd.wav", 1), 0) << c.what;
    EXPECT_EQ(Lines().back(),
              Cp("DS : ★DSLoadWave : CreateSoundBuffer Error !!  : Error code| ") + c.name + " |\n")
        << c.what;
  }
}

TEST_F(WaveLoad, AFailedDuplicateEmptiesTheSlot) {
  dir.Write("wave/hit.wav", wave);
  const int before = soft::LiveSoundBufferCount();
  // The first buffer already exists when this fault strikes, so the load has to release it as
  // well; the live count returning to its start shows that it does.
  soft::InjectFault("DuplicateSoundBuffer", DSERR_ALLOCATED);
  EXPECT_EQ(DSLoadWave(1, "wave\\hit.wav", 3), 0);
  EXPECT_EQ(
      Lines().back(),
      Cp("DS : ★DSLoadWave : DuplicateSoundBuffer Error !!  : Error code| DSERR_ALLOCATED |\n"));
  EXPECT_EQ(lpSOUND[1], nullptr);
  EXPECT_EQ(soft::LiveSoundBufferCount(), before);
}

TEST_F(WaveLoad, AFailedFillEmptiesTheSlot) {
  dir.Write("wave/hit.wav", wave);
  soft::InjectFault("SoundBuffer::Lock", DSERR_GENERIC);
  EXPECT_EQ(DSLoadWave(1, "wave\\hit.wav", 2), 0);
  // The last two lines, innermost first: the fill names its cause, then the load reports that the
  // fill failed.
  const std::vector<std::string> tail(Lines().end() - 2, Lines().end());
  EXPECT_EQ(tail, (std::vector<std::string>{Cp("★DSFillBuffer : ﾊﾞｯﾌｧのﾛｯｸに失敗!!\n"),
                                            Cp("★DSLoadWave : DSFillBuffer !!\n")}));
  EXPECT_EQ(lpSOUND[1], nullptr);
}

TEST_F(WaveLoad, AFailedRecordAllocationLeavesTheSlotEmpty) {
  dir.Write("wave/hit.wav", wave);
  // Armed after SetUp has run DSInit, so it hits the allocation of the slot's record and not that
  // of the table.
  soft::InjectFault("GlobalAlloc", E_OUTOFMEMORY);
  EXPECT_EQ(DSLoadWave(1, "wave\\hit.wav", 2), 0);
  EXPECT_EQ(Lines().back(), Cp("★DSLoadWave : SOUNDOBJ構造体のﾒﾓﾘ確保ｴﾗｰ !!\n"));
  EXPECT_EQ(lpSOUND[1], nullptr);
}

TEST_F(WaveLoad, ASlotOutsideTheTableIsRefused) {
  dir.Write("wave/hit.wav", wave);
  // The nearest indices outside 0 to 4. The file exists and the refusal is the only line, so the
  // slot is checked before any search begins.
  for (int slot : {-1, 5}) {
    headless::ClearRecords();
    EXPECT_EQ(DSLoadWave(slot, "wave\\hit.wav", 2), 0);
    EXPECT_EQ(Lines(),
              std::vector<std::string>{Cp("★DSLoadWave : 指定されたｵﾌﾞｼﾞｪｸﾄが見つからない!!\n")});
  }
}

// Runs without the fixture and without DSInit, since the arguments are to be refused before any
// sound object is needed.
TEST(WaveLoadBare, FillBufferRefusesMissingArguments) {
  headless::Install();
  const BYTE byte = 0;
  // One pass has a size of 0 with valid data, the other a size of 1 with null data; the null
  // buffer is tried in both, hence two lines per pass.
  for (const auto& [size, data] : {std::pair<DWORD, const BYTE*>{0, &byte}, {1, nullptr}}) {
    headless::ClearRecords();
    EXPECT_EQ(DSFillBuffer(nullptr, 1, &byte), 0);
    // The address 8 holds no object and merely stands for a non-null buffer, so the size and data
    // must be checked before the buffer is touched; a call through it would crash the test.
    EXPECT_EQ(DSFillBuffer(reinterpret_cast<DirectSoundBuffer*>(8), size, data), 0);
    EXPECT_EQ(headless::DebugLines(),
              std::vector<std::string>(2, Cp("★DSFillBuffer : 有効な引数ではない!!\n")));
  }
}

}  // namespace
