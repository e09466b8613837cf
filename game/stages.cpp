// The stage table and the start of a stage.
#include "game/game.h"
#include "platform/clock.h"

namespace {

// A grid position, not pixels: HitDevils multiplies it by 32 in a plain stage and by 64 in a boss
// stage, so column 3 starts at x 96 or at x 192.
struct Cell {
  std::int32_t col;
  std::int32_t row;
};

// `devils` must match the number of cells listed and stay within kMaxDevils; unlisted cells are
// zero, and SetupStage copies only the first `devils`.
struct FixedStage {
  std::int32_t devils;
  std::int32_t time_limit;
  std::int32_t boss;
  Cell cells[kMaxDevils];
};

// Stages 1 to 9; stages 3 and 4 follow the formulas (i mod 6 + 2, i + 1) and
// ((i mod 3) x 8 + 2, (i div 3) x 9 + 2).
constexpr FixedStage kStages[9] = {
    {5, 12, 0, {{3, 3}, {10, 10}, {15, 12}, {5, 5}, {13, 5}}},
    {10,
     12,
     0,
     {{3, 3}, {10, 10}, {15, 12}, {5, 5}, {13, 5}, {3, 10}, {6, 8}, {7, 7}, {12, 9}, {11, 11}}},
    {12,
     20,
     0,
     {{2, 1},
      {3, 2},
      {4, 3},
      {5, 4},
      {6, 5},
      {7, 6},
      {2, 7},
      {3, 8},
      {4, 9},
      {5, 10},
      {6, 11},
      {7, 12}}},
    {6, 20, 0, {{2, 2}, {10, 2}, {18, 2}, {2, 11}, {10, 11}, {18, 11}}},
    {3, 30, 1, {{3, 3}, {8, 5}, {5, 1}}},
    {12,
     20,
     0,
     {{1, 1},
      {3, 5},
      {2, 10},
      {11, 5},
      {13, 7},
      {15, 10},
      {5, 10},
      {8, 11},
      {16, 3},
      {11, 11},
      {6, 6},
      {4, 4}}},
    {15,
     19,
     0,
     {{1, 1},
      {1, 5},
      {1, 10},
      {3, 5},
      {5, 11},
      {10, 10},
      {6, 8},
      {7, 7},
      {12, 9},
      {18, 3},
      {12, 1},
      {14, 5},
      {15, 9},
      {17, 11},
      {17, 12}}},
    {5, 44, 1, {{2, 2}, {8, 5}, {5, 5}, {8, 1}, {3, 4}}},
    {6, 28, 1, {{3, 3}, {1, 5}, {5, 5}, {8, 3}, {2, 1}, {1, 1}}},
};

}  // namespace

// Only ever raises bBossStage, so StartStage clears it first.
void Game::SetupStage() {
  GameStateRecord& g = GameState;
  if (g.iStage >= 1 && g.iStage <= 9) {
    const FixedStage& stage = kStages[g.iStage - 1];
    if (stage.boss == 1) g.bBossStage = 1;
    g.iDevilCount = stage.devils;
    g.iDevilsLeft = g.iDevilCount;
    g.iTimeLimit = stage.time_limit;
    for (std::int32_t i = 0; i < stage.devils; ++i) {
      g.iDevilCol[i] = stage.cells[i].col;
      g.iDevilRow[i] = stage.cells[i].row;
    }
    // Devil fireball ages are measured from this clock; left at an earlier stage's time, they
    // would expire almost at once.
    if (stage.boss == 1) g.tDevilShotClock = crt::time(nullptr);
  } else if (g.iStage == 0) {
    g.iDevilCount = 15;
    g.iDevilsLeft = 15;
    g.iTimeLimit = 30;
    // Only the devil just before is compared, so a cell may repeat further back.
    for (std::int32_t i = 0; i < 15;) {
      // Columns 1 to 18 and rows 1 to 12 start at pixels 32 to 576 and 32 to 384, the same limits
      // within which Bounce keeps the fireballs.
      g.iDevilCol[i] = crt::rand() % 18 + 1;
      g.iDevilRow[i] = crt::rand() % 12 + 1;
      if (i >= 1 && g.iDevilCol[i] == g.iDevilCol[i - 1] && g.iDevilRow[i] == g.iDevilRow[i - 1])
        continue;
      ++i;
    }
  }
  // Any other number (a damaged progress file) keeps the previous counts and time limit.
}

// SetupStage must run before the per-devil loops, which take their bound from the new iDevilCount.
void Game::StartStage() {
  GameStateRecord& g = GameState;
  g.iShipX = 288;
  g.iShipY = 176;
  for (int i = 0; i < kMaxDevils; ++i) {
    g.iDevilCol[i] = 0;
    g.iDevilRow[i] = 0;
  }
  g.bBossStage = 0;
  SetupStage();
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    g.bDevilAlive[i] = 1;
    g.bDevilTouched[i] = 0;
  }
  // HitDevils tests even a resting fireball; at (0, 0) it ends at 32, where cell 1 begins at the
  // earliest, so it touches no devil.
  g.iShotY = 0;
  g.iShotX = 0;
  g.bShotActive = 0;
  g.iShotHits = 0;
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    g.iDevilShotY[i] = 0;
    g.iDevilShotX[i] = 0;
    g.bDevilShotActive[i] = 0;
    g.iDevilShotAge[i] = 0;
    // A count above 4 carried over would kill the new devil in its first hit check.
    g.iDevilHits[i] = 0;
  }
  g.tStageStart = crt::time(nullptr);
  g.iElapsed = 0;
  g.iScene = SCENE_PLAY;
}
