// Recording with karuneo-headless --record and playing back with --replay, in fresh folders:
// the same pictures, score files and random stage; a playback that parts from its recording
// says where (exit code 3); a file that cannot be played is refused before any frame (2).
#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Stage 1 from the menu: Q at the first play frame takes two devils (Space held around it), Tab
// back to the title, the title left again, Esc in the menu.
Script Stage1ThenTabThenEsc() {
  Script script = ToFirstStage();
  script.Down(0, "Space").Up(kFirstPlayFrame, "Space").Down(kFirstPlayFrame, "Q");
  script.Down(kFirstPlayFrame + 1, "Space").Up(kFirstPlayFrame + 1, "Q");
  script.Tap(kFirstPlayFrame + 300, "Tab").Tap(kFirstPlayFrame + 320, "Enter");
  script.Down(kFirstPlayFrame + 400, "Esc");
  return script;
}

class ReplayTest : public WholeGameTest {
 protected:
  // Records the script into live.replay, with a shot of `shot_frame`, velno.dat starting as given
  // (none: no file).
  void Record(const Script& script, int shot_frame, const std::optional<std::string>& hi_score) {
    if (hi_score) WriteFile("velno.dat", *hi_score);
    WriteFile("live.keys", script.text());
    ASSERT_EQ(RunProgram("--keys live.keys --record live.replay --shot " +
                         std::to_string(shot_frame) + ":live.png"),
              0)
        << ReadFile("stderr.txt");
    live_velno_ = ReadFile("velno.dat");
  }
  // Replaces every match of `pattern` in the recording, then puts the records back in frame
  // order (keeping the order within a frame), into edited.replay.
  void Edit(const std::string& pattern, const std::string& replacement) {
    const std::string text = ReadFile("live.replay");
    const std::string edited = std::regex_replace(text, std::regex(pattern), replacement);
    ASSERT_NE(edited, text) << pattern;
    std::vector<std::string> lines;
    std::istringstream in(edited);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    std::stable_sort(
        lines.begin() + 1, lines.end(),
        [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    WriteFile("edited.replay", out);
  }
  std::string live_velno_;
};

TEST_F(ReplayTest, APlaybackShowsTheSamePicturesAndWritesTheSameScoreFiles) {
  const int last = kFirstPlayFrame + 399;
  Record(Stage1ThenTabThenEsc(), last, "00100\n");
  const std::string recording = ReadFile("live.replay");
  EXPECT_NE(recording.find("read velno.dat \"00100\\n\""), std::string::npos) << recording;
  EXPECT_NE(recording.find(std::to_string(last + 1) + " down Esc\n" + std::to_string(last + 1) +
                           " digest "),
            std::string::npos)
      << recording;
  ASSERT_GT(std::stoi(live_velno_), 100) << "the two devils of Q score";

  // The score files on the disk now are not the ones the recording saw; the playback reads the
  // recording's, and leaves the player's files alone unless told where to save.
  WriteFile("velno.dat", "99999\n");
  WriteFile("velno2.dat", " 9\n");
  EXPECT_EQ(RunProgram("--replay live.replay --shot " + std::to_string(last) + ":back.png"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"), "");
  EXPECT_EQ(ReadFile("velno.dat"), "99999\n");
  ASSERT_TRUE(Exists("back.png"));
  EXPECT_EQ(ReadFile("back.png"), ReadFile("live.png"));
  // Told, it writes there as the live run did.
  EXPECT_EQ(RunProgram("--replay live.replay --save saves"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"), "");
  EXPECT_EQ(ReadFile("saves/velno.dat"), live_velno_);
  EXPECT_EQ(ReadFile("velno.dat"), "99999\n");
}

TEST_F(ReplayTest, TheRandomStageComesOutOfTheRecordedClock) {
  Script script;
  script.Tap(2, "Enter").Tap(kMenuFrame + 1, "Down").Tap(kMenuFrame + 4, "Down");
  script.Tap(kStartFrame + 2, "Enter");
  WriteFile("random.keys", script.text());
  const std::string keys = "--keys random.keys --frames 70 --shot 66:";
  ASSERT_EQ(RunProgram("--clock 1000000061 --record random.replay " + keys + "live.png"), 0);
  ASSERT_EQ(RunProgram(keys + "other_clock.png"), 0);
  for (const char* shot : {"a.png", "b.png"}) {
    ASSERT_EQ(RunProgram(std::string("--replay random.replay --shot 66:") + shot), 0)
        << ReadFile("stderr.txt");
    EXPECT_EQ(ReadFile(shot), ReadFile("live.png")) << shot;
  }
  EXPECT_NE(ReadFile("other_clock.png"), ReadFile("live.png")) << "the clock draws the cells";
}

TEST_F(ReplayTest, APlaybackThatPartsFromItsRecordingSaysWhereAndEndsWithThree) {
  Record(Stage1ThenTabThenEsc(), 0, std::nullopt);
  const std::string first_play = std::to_string(kFirstPlayFrame);
  const std::string second_play = std::to_string(kFirstPlayFrame + 1);
  struct Case {
    const char* what;
    std::string pattern, replacement;
    std::string error;
  };
  const Case cases[] = {
      {"Q ten frames later", "\n" + first_play + " down Q\n(.*\n)" + second_play + " up Q\n",
       "\n$01" + std::to_string(kFirstPlayFrame + 10) + " down Q\n" +
           std::to_string(kFirstPlayFrame + 11) + " up Q\n",
       "the playback parts from the recording by frame 120 (the game state differs; it was the "
       "same at frame 60)"},
      {"a wait taken out", "\n3 sleep 2000\n", "\n",
       "the playback parts from the recording at frame 3 (the game waits 2000 ms where the "
       "recording does not)"},
      {"the hi-score file's read taken out", "\n3 read velno.dat [^\n]*\n", "\n",
       "the playback parts from the recording at frame 3 (the game reads velno.dat where the "
       "recording does not)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edit(c.pattern, c.replacement);
    EXPECT_EQ(RunProgram("--replay edited.replay"), 3);
    EXPECT_EQ(ReadFile("stderr.txt"), "karuneo-headless: edited.replay: " + c.error + "\n");
  }
}

TEST_F(ReplayTest, ARecordingCutShortPlaysToItsLastFrame) {
  Record(Stage1ThenTabThenEsc(), 0, "00000\n");
  // As a killed recorder leaves it: whole lines up to the last flush, no end.
  Edit("\n(4[0-9][0-9]) [^\n]*", "");
  // The last record left is Enter's release at frame 382.
  EXPECT_EQ(RunProgram("--replay edited.replay --shot 382:last.png"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"),
            "karuneo-headless: edited.replay: the recording has no end (it was cut short); it "
            "plays to frame 383\n");
  EXPECT_TRUE(Exists("last.png"));
  // A shot past the end is not taken, and that is said.
  EXPECT_EQ(RunProgram("--replay edited.replay --shot 383:never.png"), 1);
  EXPECT_NE(
      ReadFile("stderr.txt")
          .find("karuneo-headless: no frame 383 for 'never.png': the run ended after 383 frames\n"),
      std::string::npos)
      << ReadFile("stderr.txt");
  EXPECT_FALSE(Exists("never.png"));
}

TEST_F(ReplayTest, AFileThatCannotBePlayedIsRefusedBeforeAnyFrame) {
  Record(Stage1ThenTabThenEsc(), 0, "00000\n");
  const std::string recording = ReadFile("live.replay");
  WriteFile("cut.replay", recording.substr(0, recording.size() - 3));
  WriteFile("version.replay", "karuneo-replay 9 start 0\n0 end\n");
  WriteFile("unknown.replay", "karuneo-replay 1 start 0\n2 down Enter\n3 jump\n");
  WriteFile("backwards.replay", "karuneo-replay 1 start 0\n5 down Enter\n4 up Enter\n");
  const int lines = static_cast<int>(std::count(recording.begin(), recording.end(), '\n'));
  struct Case {
    const char* arguments;
    std::string error;
  };
  const Case cases[] = {
      {"--replay cut.replay",
       "cut.replay:" + std::to_string(lines) + ": the line has no end (the file is cut short)"},
      {"--replay version.replay",
       "version.replay:1: replay format version '9' is not one this program plays (it plays "
       "version 1)"},
      {"--replay unknown.replay", "unknown.replay:3: unknown record 'jump'"},
      {"--replay backwards.replay", "backwards.replay:3: frame 4 comes after frame 5"},
      {"--replay missing.replay",
       "cannot read the replay 'missing.replay': No such file or directory"},
      {"--replay cut.replay --keys live.keys", "--replay cannot be used with --keys"},
      {"--replay cut.replay --clock 5", "--replay cannot be used with --clock"},
      {"--replay cut.replay --record x.replay", "--replay cannot be used with --record"},
      {"--record no/such/folder/x.replay",
       "cannot create the replay 'no/such/folder/x.replay': No such file or directory"},
      {"--record /dev/full", "cannot write the replay '/dev/full': No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(RunProgram(std::string(c.arguments) + " --shot 0:never.png"), 2);
    EXPECT_EQ(ReadFile("stderr.txt").substr(0, ReadFile("stderr.txt").find('\n') + 1),
              "karuneo-headless: " + c.error + "\n");
    EXPECT_FALSE(Exists("never.png"));
  }
}

// A recording is made only when it can be played: from the latest clock allowed it plays, and
// one stopped at a score file it cannot keep plays to the frame before, as a killed one does.
TEST_F(ReplayTest, ARecordingThatIsMadePlaysBack) {
  WriteFile("live.keys", ToFirstStage().text());
  ASSERT_EQ(RunProgram("--clock 4396972769281 --keys live.keys --frames 70 --record late.replay"),
            0)
      << ReadFile("stderr.txt");
  EXPECT_EQ(RunProgram("--replay late.replay"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"), "");

  WriteFile("velno.dat", std::string(1048576, ' ') + "7");
  EXPECT_EQ(RunProgram("--keys live.keys --frames 70 --record stopped.replay"), 1);
  EXPECT_EQ(ReadFile("stderr.txt"),
            "karuneo-headless: velno.dat holds more than 1048576 bytes, more than a recording "
            "keeps: the recording 'stopped.replay' stops at frame 3\n");
  EXPECT_EQ(RunProgram("--replay stopped.replay"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"),
            "karuneo-headless: stopped.replay: the recording has no end (it was cut short); it "
            "plays to frame 3\n");
}

TEST_F(ReplayTest, FramesStopsAPlaybackEarlyWithoutAFault) {
  Record(Stage1ThenTabThenEsc(), 0, "00000\n");
  EXPECT_EQ(RunProgram("--replay live.replay --frames 100 --shot 99:a.png"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"), "");
  EXPECT_TRUE(Exists("a.png"));
}

}  // namespace
}  // namespace e2e
