// Whole runs under what a hostile tester tries: damaged and oversized files, resource limits,
// odd working folders, and start-ups that fail.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "gfx/gfx.h"
#include "music/music.h"
#include "platform/headless/headless.h"
#include "platform/soft/faults.h"
#include "platform/soft/music/hooks.h"
#include "sound/sound.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

int NoteOns() {
  const std::vector<soft::MidiRecord> records = soft::RecordedMidi();
  return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) {
    return (r.status & 0xF0) == 0x90 && r.data2 > 0;
  }));
}

TEST_F(WholeGameTest, ABitmapClaimingGigabytesIsRefusedUnderAnAddressSpaceLimit) {
  // 2 MiB of runs that claim 16384 x 16384 pixels. Decoding all they claim takes gigabytes; about
  // 1.7 GiB of address space is room enough to start decoding and too little to finish. The
  // synthesiser's worker threads (one per core) and the allocator's arenas reserve address space
  // by the machine's size, so one of each keeps the limit the same everywhere. The sanitizers
  // reserve terabytes of address space, so only the plain build runs under the limit.
  fs::copy_file(std::string(KARUNEO_SOURCE_DIR) + "/fuzz/corpus/bitmap/rle8_bomb.bmp",
                dir_ + "/bmp/fire.bmp", fs::copy_options::overwrite_existing);
  const std::string limit =
      kAddressSanitizer ? "" : "export OMP_NUM_THREADS=1 MALLOC_ARENA_MAX=1; ulimit -v 1800000; ";
  EXPECT_EQ(RunProgram("--frames 5 --shot 0:never.png --log run.log", limit), 1);
  EXPECT_FALSE(Exists("never.png"));
  const std::string log = ReadFile("run.log");
  EXPECT_NE(log.find("\n★サーフェスの生成エラーです[bmp\\fire.bmp\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[message box] "), std::string::npos) << log;
  EXPECT_EQ(ReadFile("stderr.txt"),
            "karuneo: cannot load the pictures: bmp/fire.bmp: the bitmap is too large (at most "
            "4194304 pixels)\n");
}

TEST_F(WholeGameTest, AnOversizedWaveAndPieceAreRefusedAndTheGameGoesOn) {
  // A wave of 64 MiB of samples (a sparse file: nothing is really written) would take about a
  // gigabyte once converted; a piece of more than 2 MiB is no game music.
  {
    std::ofstream wave(dir_ + "/wave/hit.wav", std::ios::binary);
    auto le = [&wave](std::uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) wave.put(static_cast<char>(v >> (8 * i)));
    };
    constexpr std::uint32_t kData = 64u << 20;
    wave << "RIFF";
    le(4 + 8 + 16 + 8 + kData, 4);
    wave << "WAVEfmt ";
    le(16, 4);
    for (const std::uint32_t field : {1u, 1u}) le(field, 2);  // PCM, mono
    le(22050, 4);
    le(22050, 4);
    for (const std::uint32_t field : {1u, 8u}) le(field, 2);
    wave << "data";
    le(kData, 4);
  }
  fs::resize_file(dir_ + "/wave/hit.wav", 44 + (64u << 20));
  fs::resize_file(dir_ + "/midi/title.mid", (2u << 20) + 1);
  EXPECT_EQ(RunProgram("--frames 5 --shot 4:shown.png --log run.log"), 0);
  EXPECT_TRUE(Exists("shown.png"));
  const std::string log = ReadFile("run.log");
  EXPECT_NE(log.find("★DSLoadWave : CreateSoundBuffer Error !!  : Error code| DSERR_OUTOFMEMORY |"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Music: cannot load midi/title.mid: larger than any piece this program "
                     "plays\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(ReadFile("stderr.txt"), "");
}

TEST_F(WholeGameTest, ASaveUnderAFileSizeLimitLeavesTheOldHiScoreAsItWas) {
  // Read as 12345, and written back as "12345\n" by the Tab in play.
  WriteFile("velno.dat", "  12345\r\n");
  Script script = ToFirstStage();
  script.Tap(kFirstPlayFrame + 5, "Tab");
  WriteFile("tab.keys", script.text());
  const std::vector<std::string> before = Listing(dir_);
  // No byte can be written, and the write fails instead of ending the program, whether or not
  // the signal of the limit was already ignored.
  for (const char* limit : {"ulimit -f 0; trap '' XFSZ; ", "ulimit -f 0; "}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(RunProgram("--frames 75 --keys tab.keys", limit), 0);
    EXPECT_EQ(ReadFile("velno.dat"), "  12345\r\n");
    std::vector<std::string> after = Listing(dir_);
    std::erase(after, "stderr.txt");
    EXPECT_EQ(after, before) << "no temporary file is left";
  }
  // Without the limit the same run saves.
  EXPECT_EQ(RunProgram("--frames 75 --keys tab.keys"), 0);
  EXPECT_EQ(ReadFile("velno.dat"), "12345\n");
}

// As an editor may save the file: after one or two UTF-8 marks, or in UTF-16 either way round.
TEST_F(WholeGameTest, AHiScoreAfterAByteOrderMarkIsRead) {
  // ASCII text in UTF-16 with its mark, low byte first or high byte first.
  auto utf16 = [](const std::string& text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
      out += big_endian ? '\0' : c;
      out += big_endian ? c : '\0';
    }
    return out;
  };
  const std::string utf8_mark = "\xEF\xBB\xBF";
  const struct {
    std::string bytes;
    int hi_score;
  } cases[] = {
      {utf8_mark + "12345\r\n", 12345},
      {utf8_mark + utf8_mark + "00042\r\n", 42},
      {utf16("00042\r\n", false), 42},
      {utf16("42", true), 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hi_score);
    WriteFile("velno.dat", c.bytes);
    EXPECT_EQ(RunWatched(ToFirstStage(), kFirstPlayFrame + 1), 0);
    EXPECT_EQ(seen_[kFirstPlayFrame].state.iHiScore, c.hi_score);
  }
}

TEST_F(WholeGameTest, TheGameStartsAndPlaysMusicFromAnyWorkingFolder) {
  // A path of 300 bytes, past the 260 the music player reads the folder into, and a name that
  // is not UTF-8 (Latin-1 "été").
  fs::path deep = dir_;
  while (deep.string().size() < 300) deep /= "a-rather-long-folder-name";
  for (const fs::path& folder : {deep, fs::path(dir_) / "\xE9t\xE9"}) {
    SCOPED_TRACE(folder.string());
    fs::create_directories(folder);
    for (const char* assets : {"bmp", "wave", "midi"})
      fs::copy(fs::path(dir_) / assets, folder / assets, fs::copy_options::recursive);
    fs::current_path(folder);
    soft::StartMidiRecording();
    EXPECT_EQ(RunWatched(ToFirstStage(), kFirstPlayFrame + 30), 0);
    soft::StopMidiRecording();
    ASSERT_EQ(seen_.size(), static_cast<std::size_t>(kFirstPlayFrame + 30));
    EXPECT_EQ(seen_.back().state.iScene, SCENE_PLAY);
    EXPECT_GT(NoteOns(), 10) << "the title and the stage music play";
    for (const std::string& line : headless::DebugLines())
      EXPECT_EQ(line.find("\x81\x9A"), std::string::npos) << "no ★ line: " << line;
  }
}

// Each start-up step failed in turn, on the real layers: exit code 1, no frame, and one line
// that names the step and the reason.
TEST_F(WholeGameTest, EveryFailedStartSaysWhyInOneLine) {
  const struct {
    const char* operation;  // made to fail, or a file damaged
    std::string line;
  } cases[] = {
      {"CoInitialize", "karuneo: cannot open the window: CoInitialize failed with 0x80004005\n"},
      {"RegisterClassA",
       "karuneo: cannot open the window: RegisterClassA failed with 0x80004005\n"},
      {"CreateWindowExA",
       "karuneo: cannot open the window: CreateWindowExA failed with 0x80004005\n"},
      {"no display", "headless: the window cannot be made (no display)\n"},
      {"DirectDrawCreate",
       "karuneo: cannot set up the display: DirectDrawCreate failed with 0x80004005\n"},
      {"SetDisplayMode",
       "karuneo: cannot set up the display: SetDisplayMode failed with 0x80004005\n"},
      {"DirectSoundCreate",
       "karuneo: cannot set up the sound: DirectSoundCreate failed with 0x80004005\n"},
      {"GlobalAlloc", "karuneo: cannot set up the sound: GlobalAlloc failed with 0x80004005\n"},
      {"CoCreateInstance",
       "karuneo: cannot set up the music: CoCreateInstance failed with 0x80004005\n"},
      {"Init", "karuneo: cannot set up the music: Init failed with 0x80004005\n"},
      {"AddPort", "karuneo: cannot set up the music: AddPort failed with 0x80004005\n"},
      {"missing bitmap",
       "karuneo: cannot load the pictures: bmp/ship.bmp: No such file or directory\n"},
      {"damaged bitmap",
       "karuneo: cannot load the pictures: bmp/wall.bmp: damaged, or not a bitmap this program "
       "reads\n"},
      {"folder bitmap", "karuneo: cannot load the pictures: bmp/ship.bmp: it is a folder\n"},
      {"fifo bitmap", "karuneo: cannot load the pictures: bmp/ship.bmp: not a regular file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    headless::Install();
    GameState = GameStateRecord{};
    const std::string operation = c.operation;
    if (operation == "no display") {
      headless::FailWindowCreation(true);
    } else if (operation == "missing bitmap") {
      fs::rename(dir_ + "/bmp/ship.bmp", dir_ + "/ship.bmp");
    } else if (operation == "folder bitmap" || operation == "fifo bitmap") {
      // A FIFO would block its open: it is refused before anything is read.
      fs::rename(dir_ + "/bmp/ship.bmp", dir_ + "/ship.bmp");
      if (operation == "folder bitmap")
        fs::create_directory(dir_ + "/bmp/ship.bmp");
      else
        ASSERT_EQ(mkfifo((dir_ + "/bmp/ship.bmp").c_str(), 0600), 0);
    } else if (operation == "damaged bitmap") {
      fs::resize_file(dir_ + "/bmp/wall.bmp", 100);
    } else {
      soft::InjectFault(operation, E_FAIL);
    }
    headless::ScheduleClose(3);
    testing::internal::CaptureStderr();
    char command_line[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, command_line, 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(headless::FrameCount(), 0);
    // A failed start leaves what it made (and loading goes on after a failed registration); let
    // it go before the next.
    DDReleaseAllSurfaces();
    DMUnloadSegment();
    DMRelease();
    DSRelease();
    DDRelease();
    if (operation == "folder bitmap" || operation == "fifo bitmap")
      fs::remove(dir_ + "/bmp/ship.bmp");
    if (operation == "missing bitmap" || operation == "folder bitmap" || operation == "fifo bitmap")
      fs::rename(dir_ + "/ship.bmp", dir_ + "/bmp/ship.bmp");
  }
}

}  // namespace
}  // namespace e2e
