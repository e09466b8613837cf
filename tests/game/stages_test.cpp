// Stage set-up: the fixed stages' tables, what a start resets and keeps, the boss clock, a stage
// outside the table and the random stage's draws.
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// Returns the (column, row) pairs of the first iDevilCount devils, so the list's length follows
// the count the stage set and slots beyond it never show up. A count of 0 gives an empty list.
Cells DevilCells() {
  Cells out;
  for (int i = 0; i < GameState.iDevilCount; ++i)
    out.emplace_back(GameState.iDevilCol[i], GameState.iDevilRow[i]);
  return out;
}

struct StageCase {
  int stage;
  int devils;
  int time_limit;
  int boss;
  std::pair<int, int> first;
  std::pair<int, int> last;
};

// The nine stages run one after another in one game, so each start must overwrite what the stage
// before it left: stage 6, for example, has to bring bBossStage back to 0 after stage 5 set it to
// 1.
TEST_F(GameTest, EveryFixedStageStartsWithItsCountsTimeAndCells) {
  const StageCase cases[] = {
      {1, 5, 12, 0, {3, 3}, {13, 5}},   {2, 10, 12, 0, {3, 3}, {11, 11}},
      {3, 12, 20, 0, {2, 1}, {7, 12}},  {4, 6, 20, 0, {2, 2}, {18, 11}},
      {5, 3, 30, 1, {3, 3}, {5, 1}},    {6, 12, 20, 0, {1, 1}, {4, 4}},
      {7, 15, 19, 0, {1, 1}, {17, 12}}, {8, 5, 44, 1, {2, 2}, {3, 4}},
      {9, 6, 28, 1, {3, 3}, {1, 1}},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.stage);
    StartPlay(c.stage);
    EXPECT_EQ(GameState.iDevilCount, c.devils);
    EXPECT_EQ(GameState.iDevilsLeft, c.devils);
    EXPECT_EQ(GameState.iTimeLimit, c.time_limit);
    EXPECT_EQ(GameState.bBossStage, c.boss);
    const Cells cells = DevilCells();
    // front() and back() need at least one devil; the smallest count in the table is stage 5's
    // three.
    EXPECT_EQ(cells.front(), c.first);
    EXPECT_EQ(cells.back(), c.last);
    EXPECT_EQ(GameState.iScene, SCENE_PLAY);
  }
  // The formula stages, whole.
  StartPlay(3);
  // The column cycles through 2 to 7 while the row climbs by one: devil 11 stands at (11 % 6 + 2,
  // 12) = (7, 12), the last cell in the table above.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(DevilCells()[i], std::make_pair(i % 6 + 2, i + 1));
  StartPlay(4);
  // Two rows of three: devil 5 stands at (2 * 8 + 2, 1 * 9 + 2) = (18, 11).
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(DevilCells()[i], std::make_pair((i % 3) * 8 + 2, (i / 3) * 9 + 2));
}

TEST_F(GameTest, StageStartPutsEverythingAtRestAndKeepsTheCarriedFields) {
  StartPlay(9);
  GameState.iScore = 777;
  GameState.iShipFrame = 1;
  GameState.bShotActive = 1;
  GameState.iShotX = 100;
  GameState.iShotHits = 1;
  GameState.bDevilShotActive[2] = 1;
  GameState.iDevilShotAge[2] = 9;
  // Slot 3 is in use on stage 9, which has six devils, but is the first one past stage 5's three.
  GameState.iDevilHits[3] = 4;
  GameState.bDevilAlive[0] = 0;
  GameState.bDevilTouched[1] = 1;
  GameState.bDevilShotRight[2] = 1;
  StartPlay(5);
  EXPECT_EQ(GameState.iShipX, 288);
  EXPECT_EQ(GameState.iShipY, 176);
  EXPECT_EQ(GameState.bShotActive, 0);
  EXPECT_EQ(GameState.iShotX, 0);
  EXPECT_EQ(GameState.iShotHits, 0);
  EXPECT_EQ(GameState.bDevilShotActive[2], 0);
  EXPECT_EQ(GameState.iDevilShotAge[2], 0);
  EXPECT_EQ(GameState.iDevilHits[3], 4) << "beyond the stage's three devils nothing is reset";
  EXPECT_EQ(GameState.bDevilAlive[0], 1);
  EXPECT_EQ(GameState.bDevilTouched[1], 0);
  EXPECT_EQ(GameState.iScore, 777);
  EXPECT_EQ(GameState.iShipFrame, 1);
  // Slot 2 belongs to stage 5, yet its shot direction survives the start, unlike the shot's active
  // flag and age.
  EXPECT_EQ(GameState.bDevilShotRight[2], 1);
  // Columns are cleared past the stage's own devils too, unlike the hit counts: slot 5 held column
  // 1 from stage 9.
  for (int i = 3; i < kMaxDevils; ++i) EXPECT_EQ(GameState.iDevilCol[i], 0);
}

TEST_F(GameTest, OnlyBossStagesStartTheDevilFireballClock) {
  const crt::time_t start = crt::time(nullptr);
  StartPlay(8);
  EXPECT_EQ(GameState.tDevilShotClock, start);
  // 5000 milliseconds, the five seconds by which tStageStart must move while the fireball clock
  // keeps stage 8's time.
  headless::AdvanceClock(5000);
  StartPlay(1);
  EXPECT_EQ(GameState.tDevilShotClock, start);
  EXPECT_EQ(GameState.tStageStart, start + 5);
  EXPECT_EQ(GameState.bBossStage, 0);
}

TEST_F(GameTest, AStageOutsideTheTableKeepsThePreviousCountsWithDevilsAtCellZero) {
  for (int stage : {10, -1, 99}) {
    SCOPED_TRACE(stage);
    // Stage 7 is started afresh for each case, so the counts that must survive are known: 15
    // devils and a limit of 19.
    StartPlay(7);
    StartPlay(stage);
    EXPECT_EQ(GameState.iDevilCount, 15);
    EXPECT_EQ(GameState.iTimeLimit, 19);
    EXPECT_EQ(GameState.bBossStage, 0);
    for (const auto& cell : DevilCells()) EXPECT_EQ(cell, std::make_pair(0, 0));
  }
}

TEST_F(GameTest, TheRandomStageDrawsColumnThenRowAndRedrawsOnlyARepeatOfThePreviousCell) {
  // After srand(1) the first values are 41, 18467, 6334, 26500: devil 0 at (41 % 18 + 1,
  // 18467 % 12 + 1), devil 1 at (6334 % 18 + 1, 26500 % 12 + 1).
  crt::srand(1);
  StartPlay(0);
  EXPECT_EQ(GameState.iDevilCount, 15);
  EXPECT_EQ(GameState.iDevilsLeft, 15);
  EXPECT_EQ(GameState.iTimeLimit, 30);
  // 41 % 18 is 5 and 18467 % 12 is 11, which gives (6, 12); 6334 % 18 is 16 and 26500 % 12 is 4,
  // which gives (17, 5).
  EXPECT_EQ(DevilCells()[0], std::make_pair(6, 12));
  EXPECT_EQ(DevilCells()[1], std::make_pair(17, 5));

  // A seed whose raw draws repeat a cell right after itself, and one further back.
  auto raw_cells = [](unsigned seed, int count) {
    crt::srand(seed);
    Cells out;
    for (int i = 0; i < count; ++i) {
      // The column is drawn in its own statement because C++ leaves the order of evaluating two
      // function arguments open, and swapped draws would give other cells.
      const int col = crt::rand() % 18 + 1;
      out.emplace_back(col, crt::rand() % 12 + 1);
    }
    return out;
  };
  unsigned seed = 0;
  // A seed of 0 means none found yet, so the search starts at 1 and ends with the first seed that
  // fits.
  for (unsigned s = 1; s < 200000 && seed == 0; ++s) {
    const Cells raw = raw_cells(s, 15);
    for (int i = 1; i < 14; ++i)
      if (raw[i] == raw[i - 1]) seed = s;
  }
  ASSERT_NE(seed, 0u);
  Cells expected;
  // Rebuilds the expected cells by dropping a draw equal to the last one kept: A, A, B, A becomes
  // A, B, A. The 40 draws leave room for dropped ones, and nothing is added after the fifteenth
  // cell.
  for (const auto& cell : raw_cells(seed, 40)) {
    if (!expected.empty() && expected.back() == cell) continue;
    if (expected.size() < 15) expected.push_back(cell);
  }
  // The search and raw_cells have used up random values, so the generator is seeded again just
  // before the start.
  crt::srand(seed);
  StartPlay(0);
  EXPECT_EQ(DevilCells(), expected);
}

}  // namespace
}  // namespace game_test
