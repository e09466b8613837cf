// Hits: devils killed and bosses touched, the guard's push, losses and clears in the same frame.
#include "platform/clock.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

// The scores of the next hits after srand(seed): (rand % 100 + 50) x hit number.
std::vector<int> HitScores(unsigned seed, int hits) {
  crt::srand(seed);
  std::vector<int> out;
  for (int n = 1; n <= hits; ++n) out.push_back((crt::rand() % 100 + 50) * n);
  crt::srand(seed);
  return out;
}

void PlaceShot(int x, int y) {
  GameState.bShotActive = 1;
  GameState.iShotX = x;
  GameState.iShotY = y;
}

TEST_F(GameTest, AFireballKillsEveryDevilItOverlapsWithRisingFactors) {
  // Three devils in one cell, as the random stage may give.
  StartPlay(1);
  GameState.iDevilCol[1] = GameState.iDevilCol[3] = 3;
  GameState.iDevilRow[1] = GameState.iDevilRow[3] = 3;
  const std::vector<int> scores = HitScores(5, 3);
  PlaceShot(3 * 32 - 31, 3 * 32 + 31);  // overlapping the cell by one pixel on each axis
  fake::Log().clear();
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScore, scores[0] + scores[1] + scores[2]);
  EXPECT_EQ(GameState.iShotHits, 3);
  EXPECT_EQ(GameState.iDevilsLeft, 2);
  EXPECT_EQ(fake::Calls("DSPlay").size(), 3u);
  for (int i : {0, 1, 3}) EXPECT_EQ(GameState.bDevilAlive[i], 0);
  // Squares that only touch do not overlap.
  StartPlay(1);
  PlaceShot(3 * 32 - 32, 3 * 32);
  the_game.CheckHits();
  PlaceShot(3 * 32, 3 * 32 + 32);
  the_game.CheckHits();
  EXPECT_EQ(GameState.iDevilsLeft, 5);
}

TEST_F(GameTest, ABossDevilScoresOneTouchPerVisitAndDiesWhenLeftAfterTheFifth) {
  StartPlay(5);  // devil 0 covers x 192..255, y 192..255
  const auto step = [&](int x, int y) {
    GameState.iShotX = x;
    GameState.iShotY = y;
    the_game.CheckHits();
  };
  int score = 0;
  for (int touch = 1; touch <= 5; ++touch) {
    SCOPED_TRACE(touch);
    const std::vector<int> scores = HitScores(touch, 1);
    GameState.iShotHits = 0;
    step(200, 200);
    score += scores[0];
    step(210, 210);  // still inside: no second score
    EXPECT_EQ(GameState.iScore, score);
    step(200, 300);  // clear on one axis only: not released
    EXPECT_EQ(GameState.bDevilTouched[0], 1);
    step(200, 200);
    EXPECT_EQ(GameState.iScore, score) << "no touch without a release";
    EXPECT_EQ(GameState.iDevilsLeft, 3) << "the touch itself kills nothing";
    step(300, 300);  // clear on both axes: the touch counts
    EXPECT_EQ(GameState.iDevilHits[0], touch);
  }
  EXPECT_EQ(GameState.bDevilAlive[0], 0);
  EXPECT_EQ(GameState.iDevilsLeft, 2);
  step(200, 200);
  EXPECT_EQ(GameState.iScore, score) << "a dead boss devil is passed over";
}

struct GuardCase {
  const char* name;
  int x, y;            // in contact with the ship at (288, 176)
  int prev_x, prev_y;  // the overlap flags before the contact
  int after_x, after_y;
};

TEST_F(GameTest, TheGuardPushesBackOnTheAxesThatWereClearAndNeverReverses) {
  const GuardCase cases[] = {
      {"down into the top edge", 300, 145, 1, 0, 300, 142},
      {"right into the left edge", 259, 200, 0, 1, 256, 200},
      {"up into the bottom edge", 300, 237, 1, 0, 300, 234},
      {"corner on both axes", 259, 147, 0, 0, 256, 144},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartPlay(1);
    Hold(VK_SPACE);
    GameState.bShipPrevOverlapX = c.prev_x;
    GameState.bShipPrevOverlapY = c.prev_y;
    PlaceShot(c.x, c.y);
    GameState.iShipFrame = 0;
    the_game.CheckHits();
    EXPECT_EQ(GameState.iShotX, c.after_x);
    EXPECT_EQ(GameState.iShotY, c.after_y);
    EXPECT_EQ(GameState.iShipFrame, 1);
    EXPECT_EQ(GameState.iScene, SCENE_PLAY);
    EXPECT_EQ(GameState.bShipPrevOverlapX, c.prev_x) << "kept through contact";
    Let(VK_SPACE);
  }
}

TEST_F(GameTest, AFireballHeldAtTheShipsCornerStaysThereUntilSpaceIsLetGo) {
  StartPlay(1);
  Hold(VK_SPACE);
  // Moving down-right, one step before contact on both axes at once.
  PlaceShot(256, 144);
  GameState.bShotRight = 1;
  GameState.bShotDown = 1;
  GameState.iShotFrame = 3;
  for (int frame = 0; frame < 5; ++frame) {
    the_game.UpdateShots();
    the_game.CheckHits();
    EXPECT_EQ(GameState.iShotX, 256);
    EXPECT_EQ(GameState.iShotY, 144);
    EXPECT_EQ(GameState.iScene, SCENE_PLAY);
  }
  Let(VK_SPACE);
  the_game.UpdateShots();
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_GAMEOVER);
  EXPECT_EQ(GameState.iShipFrame, 0);
}

TEST_F(GameTest, ContactWithoutGuardLosesButALastKillInTheSameFrameClears) {
  StartPlay(1);
  PlaceShot(300, 200);
  fake::Log().clear();
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_GAMEOVER);
  EXPECT_EQ(GameState.iMusicCue, CUE_GAMEOVER);
  EXPECT_EQ(fake::Sequence(), std::vector<std::string>{"DSPlay 3"});

  // The last devil placed under the ship: kill and contact in one frame.
  StartPlay(1);
  GameState.iDevilsLeft = 1;
  GameState.iDevilCol[0] = 9;
  GameState.iDevilRow[0] = 6;
  PlaceShot(290, 195);
  fake::Log().clear();
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_CLEAR);
  EXPECT_EQ(GameState.iMusicCue, CUE_CLEAR);
  EXPECT_EQ(fake::Sequence(), (std::vector<std::string>{"DSPlay 2", "DSPlay 3"}));
}

TEST_F(GameTest, TheTimeRunsOutAtZeroUnlessTheLastDevilDiesInThatFrame) {
  StartPlay(1);
  GameState.iElapsed = 11;
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_PLAY);
  GameState.iElapsed = 12;
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_GAMEOVER);
  EXPECT_EQ(GameState.iMusicCue, CUE_GAMEOVER);
  StartPlay(1);
  GameState.iElapsed = 12;
  GameState.iDevilsLeft = 0;
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_CLEAR);
}

TEST_F(GameTest, OnlyALivingBossDevilsFireballThreatensTheShip) {
  StartPlay(5);
  GameState.iDevilShotX[1] = 300;
  GameState.iDevilShotY[1] = 200;
  GameState.bDevilAlive[1] = 0;
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_PLAY);
  EXPECT_EQ(GameState.bDevilShotPrevOverlapX[1], 1) << "no contact: the flags are copied";
  GameState.bDevilAlive[1] = 1;
  GameState.bDevilShotPrevOverlapX[1] = 0;
  GameState.bDevilShotPrevOverlapY[1] = 1;
  Hold(VK_SPACE);
  the_game.CheckHits();
  EXPECT_EQ(GameState.iDevilShotX[1], 297) << "pushed back by the player's speed";
  EXPECT_EQ(GameState.iDevilShotY[1], 200);
  EXPECT_EQ(GameState.iShipFrame, 1);
  Let(VK_SPACE);
  the_game.CheckHits();
  EXPECT_EQ(GameState.iScene, SCENE_GAMEOVER);
}

}  // namespace
}  // namespace game_test
