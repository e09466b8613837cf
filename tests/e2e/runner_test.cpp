// The karuneo-headless program itself: exit codes, screenshots, the log, bad arguments.
#include <sys/stat.h>

#include <filesystem>

#include "tests/e2e/e2e_fixture.h"
#include "tools/headless-runner/options.h"

namespace e2e {
namespace {

// Title, menu, Down twice to "Random", Enter: the random stage is drawn at frame 62.
const char kRandomStageKeys[] =
    "2 down Enter\n3 up Enter\n"
    "55 down Down\n56 up Down\n58 down Down\n59 up Down\n"
    "62 down Enter\n63 up Enter\n";

// The runs share their keys and differ only in --clock, so nothing else may change the cells. The
// files are compared byte for byte, which also asks that equal pictures are written as equal
// bytes.
TEST_F(WholeGameTest, TheRandomStageDrawsTheSameCellsForTheSameClock) {
  WriteFile("random.keys", kRandomStageKeys);
  // The text stops after "64:" so that each run can add its own file name. A run of 66 frames ends
  // with frame 65, so the shot falls inside it.
  const std::string keys = "--frames 66 --keys random.keys --shot 64:";
  ASSERT_EQ(RunProgram("--clock 1000000000 " + keys + "a.png"), 0);
  ASSERT_EQ(RunProgram("--clock 1000000000 " + keys + "b.png"), 0);
  ASSERT_EQ(RunProgram("--clock 1000000061 " + keys + "c.png"), 0);
  ASSERT_TRUE(Exists("a.png"));
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/a.png") > 1000, true);
  EXPECT_EQ(ReadFile("a.png"), ReadFile("b.png"));
  EXPECT_NE(ReadFile("a.png"), ReadFile("c.png"));
}

TEST_F(WholeGameTest, AMissingBitmapShowsTheBoxRunsNoFrameAndExitsWithOne) {
  std::filesystem::remove(dir_ + "/bmp/fire.bmp");
  // Exit code 1 also stands for an output that was not written, so the code alone does not prove
  // the cause; the log lines below tie it to the bitmap.
  EXPECT_EQ(RunProgram("--frames 5 --shot 0:never.png --log run.log"), 1);
  EXPECT_FALSE(Exists("never.png"));
  const std::string log = ReadFile("run.log");
  EXPECT_NE(log.find("[message box] "), std::string::npos) << log;
  EXPECT_NE(log.find("fire.bmp"), std::string::npos) << log;
  // The registry writes this line in three pieces; the log shows it as one.
  EXPECT_NE(log.find("\n★サーフェスの生成エラーです[bmp\\fire.bmp\n"), std::string::npos) << log;
}

TEST_F(WholeGameTest, ANormalEndExitsWithZeroAndWritesTheShotsLogAndSound) {
  WriteFile("esc.keys", "# Esc in the title\n30 down Esc\n");
  // Without --frames only the Esc ends this run. It goes down at frame 30, so frames 0 to 29 are
  // run and the sound file has 44 + 96000 = 96044 bytes; one frame more or less would change that
  // by 3200.
  EXPECT_EQ(RunProgram("--keys esc.keys --shot 10:t.png --log run.log --wav run.wav"), 0);
  EXPECT_TRUE(Exists("t.png"));
  EXPECT_NE(ReadFile("run.log").find("DSInit"), std::string::npos);
  // 30 frames of 800 stereo 16-bit samples after a 44-byte header.
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/run.wav"), 44u + 30u * 800u * 4u);
  EXPECT_FALSE(Exists("velno.dat")) << "Esc saves nothing";
}

TEST_F(WholeGameTest, BadArgumentsAndKeyScriptsExitWithTwo) {
  WriteFile("bad1.keys", "5 press Q\n");
  WriteFile("bad2.keys", "5 down Shift\n");
  WriteFile("bad3.keys", "-1 down Q\n");
  WriteFile("bad4.keys", "5 down\n");
  // /dev/zero never ends, so a reader that waits for the end of the file would hang on it; bmp is
  // a folder.
  for (const char* arguments :
       {"--frames", "--frames abc", "--frames -3", "--clock 1x", "--bogus", "--shot 12",
        "--shot x:a.png", "--keys missing.keys", "--keys bad1.keys", "--keys bad2.keys",
        "--keys bad3.keys", "--keys bad4.keys", "--keys /dev/zero", "--keys bmp"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunProgram(arguments), 2);
    EXPECT_NE(ReadFile("stderr.txt").find("karuneo-headless: "), std::string::npos);
  }
  // What would have been a run that does nothing, a shot never taken or a recording that cannot
  // be played is refused before the run, with the reason.
  mkfifo((dir_ + "/fifo.keys").c_str(), 0600);
  // The link names itself, so opening it fails whoever runs the test, where a file without read
  // permission would still open for root.
  std::filesystem::create_symlink("loop.replay", dir_ + "/loop.replay");
  // The arguments pass through a shell, so '' reaches the program as an empty value. With --frames
  // 5 the last frame is 4, which makes 5 the smallest shot number to be refused.
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"--replay ''", "--replay needs a value, not ''"},
      {"--log '' --frames 3", "--log needs a value, not ''"},
      {"--frames -0", "--frames needs a whole number of frames, not '-0'"},
      {"--frames 5 --shot 5:out.png",
       "--shot 5:out.png is past the run: --frames 5 runs frames 0 to 4"},
      {"--frames 5 --shot 50:out.png",
       "--shot 50:out.png is past the run: --frames 5 runs frames 0 to 4"},
      {"--clock 4398046511104 --record c.replay",
       "--clock needs calendar seconds from -4396972769281 to 4396972769281, not '4398046511104'"},
      {"--replay missing.replay",
       "cannot read the replay 'missing.replay': No such file or directory"},
      {"--replay loop.replay",
       "cannot read the replay 'loop.replay': Too many levels of symbolic links"},
      {"--keys fifo.keys", "cannot read the key script 'fifo.keys': not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(RunProgram(c.arguments), 2);
    EXPECT_EQ(ReadFile("stderr.txt"), std::string("karuneo-headless: ") + c.said + "\n");
  }
  // The --clock case also asked for this recording; a refused run must leave no file behind.
  EXPECT_FALSE(Exists("c.replay"));
}

TEST_F(WholeGameTest, HelpAndVersionSayWhatTheRunnerTakesAndRunNothing) {
  // --bogus alone exits with 2, but here --help stands before it and wins, and the 3 frames are
  // not run either.
  EXPECT_EQ(RunProgram("--frames 3 --help --bogus >stdout.txt"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"), "");
  for (const char* option : {"--data DIR", "--save DIR", "--replay FILE", "--version"})
    EXPECT_NE(ReadFile("stdout.txt").find(option), std::string::npos) << option;
  EXPECT_EQ(RunProgram("--version >stdout.txt"), 0);
  EXPECT_EQ(ReadFile("stdout.txt").rfind("karuneo-headless ", 0), 0u) << ReadFile("stdout.txt");
  EXPECT_EQ(ReadFile("stdout.txt").back(), '\n');
  // /dev/full opens normally and fails on writing. Buffered output may meet that error only when
  // it is flushed, so the program has to look at the result after the flush to exit with 1.
  EXPECT_EQ(RunProgram("--help >/dev/full"), 1);
  EXPECT_NE(ReadFile("stderr.txt").find("write error"), std::string::npos);
}

// A key script saved by an editor that begins it with a byte-order mark reads the same.
TEST_F(WholeGameTest, AKeyScriptWithAByteOrderMarkDrivesTheGame) {
  // The literal is split after the mark because a hex escape takes in every hex digit that follows
  // it: joined to "2 down", the last byte would read as \xBF2.
  WriteFile("bom.keys",
            "\xEF\xBB\xBF"
            "2 down Enter\n3 up Enter\n");
  EXPECT_EQ(RunProgram("--keys bom.keys --frames 10"), 0);
  EXPECT_EQ(ReadFile("stderr.txt"), "");
}

// An output asked for and not written is a failure, said in one line.
TEST_F(WholeGameTest, AnOutputNotWrittenIsExitOne) {
  WriteFile("esc.keys", "30 down Esc\n");
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"--shot 10:/dev/full",
       "karuneo-headless: cannot write '/dev/full': No space left on device"},
      {"--shot 10:nowhere/a.png",
       "karuneo-headless: cannot write 'nowhere/a.png': No such file or directory"},
      {"--shot 4:bmp", "karuneo-headless: cannot write 'bmp': it is a folder"},
      {"--wav /dev/full", "karuneo-headless: cannot write '/dev/full': No space left on device"},
      {"--log /dev/full", "karuneo-headless: cannot write '/dev/full': No space left on device"},
      {"--log bmp", "karuneo-headless: cannot write 'bmp': it is a folder"},
      // Esc before frame 30 ends the run after 30 frames.
      {"--shot 50:late.png",
       "karuneo-headless: no frame 50 for 'late.png': the run ended after 30 frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // These failures show only once the run is under way, hence 1 and not the 2 of refused
    // arguments. With no --frames given, the runner cannot know beforehand that frame 50 will not
    // come.
    EXPECT_EQ(RunProgram(std::string("--keys esc.keys ") + c.arguments), 1);
    EXPECT_EQ(ReadFile("stderr.txt"), std::string(c.said) + "\n");
  }
}

// A key script's lines are a replay's key records: the same words, numbers and key names.
TEST(KeyScriptTest, LinesReadAsAReplaysKeyRecords) {
  std::vector<runner::KeyEvent> keys;
  std::string error;
  ASSERT_TRUE(runner::ParseKeyScript("# start\n2 down Enter\r\n\t3  up Enter # let go\n\n", "s",
                                     keys, error))
      << error;
  // The text has four lines; the comment line and the blank one give no event, and the carriage
  // return, the tab, the double space and the trailing comment do not spoil the other two.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].frame, 2);
  EXPECT_TRUE(keys[0].down);
  EXPECT_EQ(keys[1].frame, 3);
  EXPECT_FALSE(keys[1].down);
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"5 down\n", "s:1: expected 'F down KEY' or 'F up KEY'"},
      {"\n5 press Q\n", "s:2: expected 'down' or 'up', not 'press'"},
      {"5 time 3\n", "s:1: expected 'down' or 'up', not 'time'"},
      {"+5 down Q\n", "s:1: bad frame number '+5'"},
      {"2147483648 down Q\n", "s:1: bad frame number '2147483648'"},
      {"5 down Shift\n", "s:1: unknown key 'Shift' (one of Q E Z C Space Tab Enter Up Down Esc)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // `error` is not cleared between the cases, so the parser must replace the old message and not
    // add to it.
    keys.clear();
    EXPECT_FALSE(runner::ParseKeyScript(c.text, "s", keys, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace e2e
