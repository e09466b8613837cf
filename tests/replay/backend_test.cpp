// The recorder and the player around a scripted backend: what the recorder writes for each thing
// the game sees, and the player serving the same back (a clock change inside a frame included).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/replay/replay.h"
#include "tests/support/temp_dir.h"

namespace replay {
namespace {

// Hands out the clock readings and events it is given; counts what reaches it.
class ScriptedBackend final : public platform::Backend {
 public:
  bool OpenWindow(const char*) override { return true; }
  void CloseWindow() override {}
  int ScreenWidth() override { return 640; }
  int ScreenHeight() override { return 480; }
  void ShowCursor(bool) override {}
  // Appends to `out` and hands each event over once. Since `out` is not emptied, tests clear their
  // own vector when they want to count what a single poll brought.
  void PollEvents(std::vector<platform::Event>& out) override {
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
  }
  void Present(const platform::Picture&) override { ++presents; }
  std::int64_t NowMilliseconds() override {
    const std::int64_t ms = clock.front();
    // The last reading stays and repeats, so the clock never runs empty. With {10'500, 10'900} the
    // first call gives 10'500 and later calls give 10'900.
    if (clock.size() > 1) clock.pop_front();
    return ms;
  }
  // Adds up the time instead of waiting, so a test can check that a sleep arrived without taking
  // that long.
  void Sleep(std::uint32_t milliseconds) override { slept += milliseconds; }
  void DebugOutput(const char*) override {}
  void MessageBox(const char*, const char*) override {}
  void OpenAudio() override {}
  void CloseAudio() override {}

  // Must hold at least one reading, because NowMilliseconds takes front() unchecked.
  std::deque<std::int64_t> clock{0};
  std::vector<platform::Event> events;
  int presents = 0;
  std::uint32_t slept = 0;
};

platform::Event Activate() {
  // A fresh event has `active` false, which means a loss of activation, so the flag has to be set.
  platform::Event event{platform::EventKind::kActivate};
  event.active = true;
  return event;
}

platform::Event Key(int virtual_key, bool down) {
  platform::Event event{down ? platform::EventKind::kKeyDown : platform::EventKind::kKeyUp};
  event.virtual_key = virtual_key;
  return event;
}

// An empty picture is enough, since ScriptedBackend counts presents and does not look at the
// pixels.
const platform::Picture kPicture{nullptr, 0, 0, 0, nullptr};

class ReplayBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok() && in_dir_.ok());
    // Recorder::Start and Player::Start wrap the backend that is current and take its place. A
    // test that starts another one first puts `inner_` back, or the two would be stacked.
    platform::SetBackend(&inner_);
  }

  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Takes over the stream and closes it. An empty file gives "" while a null stream gives
  // "(nothing)", so the two stay apart.
  static std::string Rest(std::FILE* file) {
    if (file == nullptr) return "(nothing)";
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    std::fclose(file);
    return text;
  }
  static std::string FirstLine(std::FILE* file) {
    char line[64] = {};
    if (file == nullptr || std::fgets(line, sizeof line, file) == nullptr) return "(nothing)";
    std::fclose(file);
    return line;
  }

  GameHooks Hooks() {
    // The digest is read through `this` at the time of the call, so a test changes what the
    // recorder or player sees by assigning `digest_` between frames.
    return {[this] { return digest_; }, {"velno.dat"}};
  }

  // Declared before `in_dir_`, which needs its path. Members are destroyed in reverse order, so
  // the working directory is given up first.
  test_support::TempDir dir_{"karuneo-replay"};
  test_support::WorkingDir in_dir_{dir_.path()};
  ScriptedBackend inner_;
  std::uint64_t digest_ = 0x1234;
};

TEST_F(ReplayBackendTest, TheRecorderWritesWhatTheGameSeesAndThePlayerServesItBack) {
  std::ofstream("velno.dat") << "00042\n";
  // The header's reading, then the game's: frame 0 at 10.9 s; frame 1 at 10.99 s and, one
  // reading later, at 11.0 s; frame 60 at 12.5 s.
  inner_.clock = {10'500, 10'900, 10'990, 11'000, 12'500};
  std::string error;
  // Takes the first clock reading, 10'500, for the header. Only whole seconds are kept, hence
  // "start 10".
  Recorder* recorder = Recorder::Start("r.replay", "test", Hooks(), error);
  ASSERT_NE(recorder, nullptr) << error;
  EXPECT_EQ(&platform::CurrentBackend(), recorder);

  std::vector<platform::Event> events;
  // All three reach the game, but 'A' is not a key it reads, so the recording has no line for it.
  inner_.events = {Key('Q', true), Key('A', true), Activate()};
  recorder->PollEvents(events);
  EXPECT_EQ(events.size(), 3u) << "everything passes through";
  EXPECT_EQ(recorder->NowMilliseconds(), 10'900);
  EXPECT_EQ(FirstLine(crt::fopen("velno.dat", "r")), "00042\n") << "the game reads the file";
  std::fclose(crt::fopen("velno.dat", "w"));  // writes are not recorded
  // Ends frame 0. What follows is stamped with frame 1.
  recorder->Present(kPicture);
  // Still second 10, so no time line is written. The next call is the second reading of the frame,
  // counted from 0, and gives the "1" at the end of "1 time 11 1".
  EXPECT_EQ(recorder->NowMilliseconds(), 10'990);
  EXPECT_EQ(recorder->NowMilliseconds(), 11'000);
  recorder->Sleep(2000);
  EXPECT_EQ(inner_.slept, 2000u);
  // A missing file is recorded as "none", so a playback can make the same open fail.
  std::remove("velno.dat");
  EXPECT_EQ(crt::fopen("velno.dat", "r"), nullptr);
  // 59 presents take the count from 1 to 60. The digest for frame 60 is taken on arrival, so it
  // holds 0x1234 and stands before the clock and key lines of that frame.
  for (int i = 1; i < 60; ++i) recorder->Present(kPicture);
  EXPECT_EQ(recorder->NowMilliseconds(), 12'500);
  inner_.events = {Key(VK_ESCAPE, true)};
  recorder->PollEvents(events);
  recorder->Present(kPicture);
  // Set after the last present, so it appears only in the closing digest that Finish writes for
  // frame 61, ahead of the end line.
  digest_ = 0xabc;
  ASSERT_TRUE(recorder->Finish());
  EXPECT_EQ(inner_.presents, 61);

  const std::string recording = Read("r.replay");
  EXPECT_EQ(recording,
            "karuneo-replay 1 start 10\n"
            "0 down Q\n"
            "0 activate\n"
            "0 read velno.dat \"00042\\n\"\n"
            "1 time 11 1\n"
            "1 sleep 2000\n"
            "1 read velno.dat none\n"
            "60 digest 0000000000001234\n"
            "60 time 12\n"
            "60 down Esc\n"
            "61 digest 0000000000000abc\n"
            "61 end\n");

  // Played back over a backend whose own clock, keys and files say otherwise.
  std::ofstream("velno.dat") << "99999\n";
  auto replay = Parse(recording, error);
  ASSERT_TRUE(replay) << error;
  ScriptedBackend window;
  // Far from any recorded time, so a reading that leaked through from the window would show.
  window.clock = {77'000'000};
  platform::SetBackend(&window);
  // Back to the value recorded for frame 60, since the player compares its own digest with the one
  // in the file.
  digest_ = 0x1234;
  Player* player = Player::Start(std::move(*replay), Hooks(), {"test", "r.replay"});
  window.events = {Key('Z', true), Activate()};
  events.clear();
  player->PollEvents(events);
  ASSERT_EQ(events.size(), 2u) << "the window's own events are left out";
  EXPECT_EQ(events[0].virtual_key, 'Q');
  EXPECT_EQ(events[1].kind, platform::EventKind::kActivate);
  EXPECT_TRUE(events[1].active);
  // The recording keeps whole seconds, so the 10'900 the game first saw comes back as 10'000.
  EXPECT_EQ(player->NowMilliseconds(), 10'000);
  EXPECT_EQ(FirstLine(crt::fopen("velno.dat", "r")), "00042\n");
  // The game must get a stream it can write to, as it would when saving, but what it writes does
  // not reach the real file.
  std::FILE* save = crt::fopen("velno.dat", "w");
  ASSERT_NE(save, nullptr);
  std::fputs("00001\n", save);
  std::fclose(save);
  EXPECT_EQ(Read("velno.dat"), "99999\n") << "a playback keeps the viewer's score files";
  player->Present(kPicture);
  // The first reading of frame 1 still gives the old second, and only the next one moves to 11.
  // The game thus sees the change at the same call as when it was recorded.
  EXPECT_EQ(player->NowMilliseconds(), 10'000);
  EXPECT_EQ(player->NowMilliseconds(), 11'000) << "the change within the frame";
  player->Sleep(2000);
  EXPECT_EQ(window.slept, 2000u) << "the wait itself is the window's";
  EXPECT_EQ(crt::fopen("velno.dat", "r"), nullptr);
  for (int i = 1; i < 60; ++i) player->Present(kPicture);
  EXPECT_EQ(player->NowMilliseconds(), 12'000);
  events.clear();
  player->PollEvents(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].virtual_key, VK_ESCAPE);
  // Has to be in place before the present that reaches frame 61, where the closing digest is
  // compared.
  digest_ = 0xabc;
  player->Present(kPicture);
  events.clear();
  player->PollEvents(events);
  ASSERT_EQ(events.size(), 1u) << "the end closes the window";
  EXPECT_EQ(events[0].kind, platform::EventKind::kClose);
  EXPECT_FALSE(player->parted());
  EXPECT_EQ(player->Finish(0), 0);
}

TEST_F(ReplayBackendTest, EscOrACloseOfTheWindowStopsAPlaybackAndADigestThatDiffersTells) {
  // Each round plays the same recording and stops it in one of the two ways.
  for (const platform::Event stop :
       {Key(VK_ESCAPE, true), platform::Event{platform::EventKind::kClose}}) {
    std::string error;
    // The end lies at frame 500, well past the 120 frames played, so the close seen below comes
    // from the viewer and not from the recording.
    auto replay = Parse(
        "karuneo-replay 1 start 0\n0 down Enter\n60 digest 0000000000001234\n"
        "120 digest 0000000000001234\n500 end\n",
        error);
    ASSERT_TRUE(replay) << error;
    digest_ = 0x1234;
    Player* player = Player::Start(std::move(*replay), Hooks(), {"test", "x.replay"});
    for (int i = 0; i < 120; ++i) {
      // Changed after 70 frames, so the digest at frame 60 agrees and the one at frame 120 does
      // not.
      if (i == 70) digest_ = 0x9;
      player->Present(kPicture);
    }
    EXPECT_TRUE(player->parted());
    // The Up key is dropped and either stop becomes a kClose. The game is closed the same way for
    // both and gets no Esc of the viewer's.
    inner_.events = {Key(VK_UP, true), stop};
    std::vector<platform::Event> events;
    player->PollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, platform::EventKind::kClose);
    EXPECT_EQ(player->Finish(0), 3) << "stopped, but parted before";
    // The player's 3 replaces only an exit code of 0.
    EXPECT_EQ(player->Finish(1), 1) << "a failed game keeps its own code";
    // Without this the next round's player would wrap this one.
    platform::SetBackend(&inner_);
  }
}

// The game reads what it reads without a recorder, and the recording holds exactly that.
TEST_F(ReplayBackendTest, TheRecorderLeavesTheStreamWhereItWasAndKeepsEveryByte) {
  const std::string blanks(5000, ' ');
  const struct {
    std::string file, game_reads;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "777\n",
       "777\n"},                           // the file layer steps over the mark
      {blanks + "42\n", blanks + "42\n"},  // longer than any one read
  };
  for (const auto& c : cases) {
    std::ofstream("velno.dat", std::ios::binary) << c.file;
    std::string error;
    Recorder* recorder = Recorder::Start("r.replay", "test", Hooks(), error);
    ASSERT_NE(recorder, nullptr) << error;
    // The recorder has read the file for its own copy by now, so this shows that the game's stream
    // still starts at its first byte.
    EXPECT_EQ(Rest(crt::fopen("velno.dat", "r")), c.game_reads);
    ASSERT_TRUE(recorder->Finish());
    platform::SetBackend(&inner_);
    auto replay = Parse(Read("r.replay"), error);
    ASSERT_TRUE(replay) << error;
    // The one record is the read: the header and the end line are not kept among the records.
    ASSERT_EQ(replay->records.size(), 1u);
    EXPECT_EQ(replay->records[0].bytes, c.game_reads);
  }
}

// What a recording cannot keep ends it at once with one line; the file then plays to its last
// whole line, as a killed recording does.
TEST_F(ReplayBackendTest, AScoreFileLargerThanARecordingKeepsStopsIt) {
  // With "42\n" added the file is kMaxFileBytes + 4 bytes long, the size the game must still read
  // below.
  std::ofstream("velno.dat", std::ios::binary) << std::string(kMaxFileBytes + 1, ' ') << "42\n";
  std::string error;
  Recorder* recorder = Recorder::Start("r.replay", "test", Hooks(), error);
  ASSERT_NE(recorder, nullptr) << error;
  recorder->Present(kPicture);
  // The capture covers the open alone, so the message must come when the recording stops and not
  // at Finish.
  testing::internal::CaptureStderr();
  std::FILE* file = crt::fopen("velno.dat", "r");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Rest(file).size(), kMaxFileBytes + 4) << "the game still reads all of it";
  EXPECT_NE(said.find("test: velno.dat holds more than 1048576 bytes"), std::string::npos) << said;
  EXPECT_NE(said.find("stops at frame 1"), std::string::npos) << said;
  // The recorder goes on passing calls through after it has stopped, so the game plays on.
  recorder->Present(kPicture);
  EXPECT_FALSE(recorder->Finish()) << "a recording lost is not a success";
  platform::SetBackend(&inner_);
  auto replay = Parse(Read("r.replay"), error);
  ASSERT_TRUE(replay) << error;
  // The read that did not fit leaves no partial line, and there is no end line either. Only the
  // header remains, and that still parses.
  EXPECT_TRUE(replay->records.empty());
  EXPECT_FALSE(replay->end_frame);
}

TEST_F(ReplayBackendTest, ARecordingStopsAfterADayOfPlay) {
  std::string error;
  Recorder* recorder = Recorder::Start("r.replay", "test", Hooks(), error);
  ASSERT_NE(recorder, nullptr) << error;
  testing::internal::CaptureStderr();
  // Counts from 0 up to and including kMaxFrame, which makes one present more than a recording may
  // hold. A day at 60 frames a second is 60 * 86400 = 5184000 frames.
  for (int i = 0; i <= kMaxFrame; ++i) recorder->Present(kPicture);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("stops at frame " + std::to_string(kMaxFrame + 1)), std::string::npos)
      << said;
  EXPECT_FALSE(recorder->Finish());
  platform::SetBackend(&inner_);
  auto replay = Parse(Read("r.replay"), error);
  ASSERT_TRUE(replay) << error;
  // The limit is itself a multiple of 60, so the last allowed frame still has its digest.
  EXPECT_EQ(replay->digests.rbegin()->first, kMaxFrame);
}

// A full disk (here a file-size limit) cuts a write short: the file goes back to its last whole
// line and plays to there.
TEST_F(ReplayBackendTest, AShortWriteCutsTheRecordingBackToItsLastWholeLine) {
  // The file-size limit applies to a whole process and a lowered hard limit cannot be raised again
  // by an ordinary user, so it is set in a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The signal's default action would kill the child. Ignored, it lets the write fail with an
    // error, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    Recorder* recorder = Recorder::Start("r.replay", "test", Hooks(), error);
    if (recorder == nullptr) _exit(10);
    // At one digest line per 60 frames this is 100 lines of 27 to 29 bytes, nearly three times the
    // limit of 1000.
    for (int i = 0; i < 6000; ++i) recorder->Present(kPicture);
    // _exit leaves without running the test program's own clean-up a second time. 0 means Finish
    // reported the loss, 11 that it claimed success, and 10 above that the recording never
    // started.
    _exit(recorder->Finish() ? 11 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // False if a signal killed the child, in which case the exit status would mean nothing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "Finish says the recording was lost";
  const std::string recording = Read("r.replay");
  ASSERT_FALSE(recording.empty());
  EXPECT_LE(recording.size(), 1000u);
  EXPECT_EQ(recording.back(), '\n');
  std::string error;
  auto replay = Parse(recording, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_FALSE(replay->end_frame);
  // At least one line after the header survived, so the cut did not throw the whole recording
  // away.
  EXPECT_GT(replay->last_frame, 0);
}

TEST_F(ReplayBackendTest, AGameThatNeverStartedLeavesNoRecording) {
  std::string error;
  Recorder* recorder = Recorder::Start("r.replay", "test", Hooks(), error);
  ASSERT_NE(recorder, nullptr) << error;
  // A failure code before the first present means that there is nothing to play. The file is
  // removed, and that counts as success.
  EXPECT_TRUE(recorder->Finish(1));
  platform::SetBackend(&inner_);
  // access returns 0 for a file that exists.
  EXPECT_NE(access("r.replay", F_OK), 0);
}

}  // namespace
}  // namespace replay
