// The score and progress files: what is written, how it reads back, and the two-second cost of a
// file that cannot be opened.
#include <sys/stat.h>

#include <climits>

#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

// Runs the game's save and load functions against real files and checks the bytes on disk, the
// value read back and the time that passed on the virtual clock. Before a load the field is set to
// a value the file does not hold, so a load that did nothing cannot pass. The tables of raw bytes
// pin down how whitespace, signs, stray characters and overflow are read.
TEST_F(GameTest, TheHiScoreIsWrittenWithAtLeastFiveDigitsAndReadBackWhole) {
  for (int score : {0, 42, 99999, 123456, 2147483647}) {
    SCOPED_TRACE(score);
    GameState.iHiScore = score;
    the_game.SaveHiScore();
    GameState.iHiScore = -1;
    the_game.LoadHiScore();
    EXPECT_EQ(GameState.iHiScore, score);
  }
  // Left by the last score of the loop, the largest int: five digits are a minimum, not a limit.
  EXPECT_EQ(ReadFile("velno.dat"), "2147483647\n");
  // The new text is shorter than the one on disk, so this also shows that saving replaces the old
  // content instead of overwriting its start.
  GameState.iHiScore = 42;
  the_game.SaveHiScore();
  EXPECT_EQ(ReadFile("velno.dat"), "00042\n");
}

struct ReadCase {
  const char* bytes;
  int expected;  // kUnchanged: the field keeps its value
};
// No case has this number as its parsed result, so finding it afterwards means the field was not
// written.
constexpr int kUnchanged = -77;

TEST_F(GameTest, TheHiScoreFileReadsLikeScanfButWholeAndInRange) {
  // Reading stops at the first character that cannot continue the number, so "42abc" gives 42. One
  // step past either end of the int range leaves the field alone, and in "- 5" the space ends the
  // number before any digit.
  const ReadCase cases[] = {
      {"42", 42},
      {"   42", 42},
      {"00042\r\n", 42},
      {"\n\t 00042\n", 42},
      {"123456\n", 123456},
      {"+7", 7},
      {"-2147483648", INT_MIN},
      {"42abc", 42},
      {"2147483648", kUnchanged},
      {"-2147483649", kUnchanged},
      {"99999999999999999999999", kUnchanged},
      {"abc", kUnchanged},
      {"", kUnchanged},
      {"-", kUnchanged},
      {"- 5", kUnchanged},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFile("velno.dat", c.bytes);
    GameState.iHiScore = kUnchanged;
    // The clock must stand still even for contents that hold no number: only a failed open costs
    // time.
    const long long before = Now();
    the_game.LoadHiScore();
    EXPECT_EQ(GameState.iHiScore, c.expected);
    EXPECT_EQ(Now(), before) << "no wait when the file opens";
  }
}

TEST_F(GameTest, TheProgressFileHoldsTwoCharactersOfStageNumber) {
  GameState.iStage = 3;
  the_game.SaveProgress();
  EXPECT_EQ(ReadFile("velno2.dat"), " 3\n");
  GameState.iStage = 0;
  the_game.LoadProgress();
  EXPECT_EQ(GameState.iStage, 3);
  // A sign uses up one of the two characters, so "-12" reads as -1, while "123" reads as 12.
  const ReadCase cases[] = {
      {"7", 7},  {" 3\r\n", 3},     {"123", 12},      {"-5", -5},        {"-12", -1},
      {"+9", 9}, {"x", kUnchanged}, {"", kUnchanged}, {"+", kUnchanged},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFile("velno2.dat", c.bytes);
    GameState.iStage = kUnchanged;
    the_game.LoadProgress();
    EXPECT_EQ(GameState.iStage, c.expected);
  }
}

TEST_F(GameTest, AFileThatCannotBeOpenedCostsTwoSecondsAndChangesNothing) {
  GameState.iHiScore = 5;
  GameState.iStage = 4;
  long long before = Now();
  the_game.LoadHiScore();
  the_game.LoadProgress();
  // Two failed opens of 2000 ms each.
  EXPECT_EQ(Now() - before, 4000);
  EXPECT_EQ(GameState.iHiScore, 5);
  EXPECT_EQ(GameState.iStage, 4);
  // Names taken by directories cannot be written.
  ASSERT_EQ(mkdir((dir_ + "/velno.dat").c_str(), 0755), 0);
  // A directory of that name makes opening for writing fail whatever rights the user running the
  // test has, which permission bits would not ensure.
  ASSERT_EQ(mkdir((dir_ + "/velno2.dat").c_str(), 0755), 0);
  before = Now();
  the_game.SaveHiScore();
  the_game.SaveProgress();
  EXPECT_EQ(Now() - before, 4000);
}

}  // namespace
}  // namespace game_test
