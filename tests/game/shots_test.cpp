// The fireballs: launches, the guard's block, bounces, the spent one, and the devils' fireballs
// with their shared clock.
#include "platform/clock.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

struct LaunchCase {
  int key;
  int frame;
  int x;  // after the move of the launch frame
  int y;
  int right;
  int down;
};

TEST_F(GameTest, EachLaunchKeyStartsBesideTheShipAndMovesInItsFirstFrame) {
  const LaunchCase cases[] = {
      {'Q', 0, 253, 141, 0, 0},
      {'E', 1, 355, 141, 1, 0},
      {'Z', 2, 253, 243, 0, 1},
      {'C', 3, 355, 243, 1, 1},
  };
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    StartPlay(1);
    fake::Log().clear();
    Hold(c.key);
    the_game.UpdateShots();
    Let(c.key);
    EXPECT_EQ(GameState.bShotActive, 1);
    EXPECT_EQ(GameState.iShotX, c.x);
    EXPECT_EQ(GameState.iShotY, c.y);
    EXPECT_EQ(GameState.bShotRight, c.right);
    EXPECT_EQ(GameState.bShotDown, c.down);
    EXPECT_EQ(fake::Sequence(), std::vector<std::string>{"DSPlay 1"});
    ASSERT_EQ(FireBlits().size(), 1u);
    EXPECT_EQ(FireBlits()[0].nums, (std::vector<long>{c.x, c.y, 32, 32, c.frame * 32, 0, 32, 32}));
  }
}

TEST_F(GameTest, LaunchKeysYieldToTheGuardAndToTheFirstInOrder) {
  StartPlay(1);
  Hold(VK_SPACE);
  Hold('C');
  the_game.UpdateShots();
  EXPECT_EQ(GameState.bShotActive, 0) << "Space blocks the launch";
  Hold('Q');
  Let(VK_SPACE);
  the_game.UpdateShots();
  EXPECT_EQ(GameState.iShotFrame, 0) << "Q wins over C";
  EXPECT_EQ(GameState.iShotX, 253);
  Let('Q');
  the_game.UpdateShots();
  EXPECT_EQ(GameState.iShotX, 250) << "C held in flight does nothing";
  EXPECT_EQ(fake::Calls("DSPlay").size(), 1u);
}

struct BounceCase {
  const char* name;
  int x, y, right, down;  // before the frame's move
  int after_x, after_y, after_right, after_down, after_frame;
};

TEST_F(GameTest, FireballsBounceOnTheMovedPositionOnceAtEachWall) {
  const BounceCase cases[] = {
      {"left wall at 31", 34, 200, 0, 0, 31, 197, 1, 0, 1},
      {"not yet at 34", 37, 200, 0, 0, 34, 197, 0, 0, 0},
      {"right wall at 577", 574, 201, 1, 1, 577, 204, 0, 1, 2},
      {"top wall at 30", 100, 33, 1, 0, 103, 30, 1, 1, 3},
      {"bottom wall at 387", 100, 384, 0, 1, 97, 387, 0, 0, 0},
      {"top-left corner", 34, 33, 0, 0, 31, 30, 1, 1, 3},
      {"bottom-right corner", 574, 384, 1, 1, 577, 387, 0, 0, 0},
  };
  for (const BounceCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartPlay(1);
    GameState.bShotActive = 1;
    GameState.iShotX = c.x;
    GameState.iShotY = c.y;
    GameState.bShotRight = c.right;
    GameState.bShotDown = c.down;
    GameState.iShotFrame = c.right + 2 * c.down;
    the_game.UpdateShots();
    EXPECT_EQ(GameState.iShotX, c.after_x);
    EXPECT_EQ(GameState.iShotY, c.after_y);
    EXPECT_EQ(GameState.bShotRight, c.after_right);
    EXPECT_EQ(GameState.bShotDown, c.after_down);
    EXPECT_EQ(GameState.iShotFrame, c.after_frame);
  }
  // Off the wall in the next frame, with no second bounce.
  StartPlay(1);
  GameState.bShotActive = 1;
  GameState.iShotX = 34;
  GameState.iShotY = 200;
  the_game.UpdateShots();
  the_game.UpdateShots();
  EXPECT_EQ(GameState.iShotX, 34);
  EXPECT_EQ(GameState.bShotRight, 1);
  EXPECT_EQ(GameState.iShotFrame, 1);
}

TEST_F(GameTest, ASpentFireballIsDrawnInItsLastFrameAndRelaunchedTwoFramesLater) {
  StartPlay(1);
  Hold('Q');
  the_game.UpdateShots();
  GameState.iShotHits = 2;  // CheckHits of this frame made the second hit
  fake::Log().clear();
  the_game.UpdateShots();  // the launch step still sees it in flight; then it is removed
  EXPECT_EQ(GameState.bShotActive, 0);
  EXPECT_EQ(GameState.iShotX, 0);
  EXPECT_EQ(GameState.iShotY, 0);
  EXPECT_EQ(GameState.iShotHits, 0);
  EXPECT_TRUE(FireBlits().empty());
  EXPECT_TRUE(fake::Calls("DSPlay").empty());
  the_game.UpdateShots();
  EXPECT_EQ(GameState.bShotActive, 1);
  EXPECT_EQ(GameState.iShotX, 253);
}

TEST_F(GameTest, DevilFireballsLaunchOnePerFrameInIndexOrderEvenForDeadDevils) {
  StartPlay(9);
  GameState.bDevilAlive[1] = 0;
  fake::Log().clear();
  for (int frame = 0; frame < 6; ++frame) {
    the_game.UpdateShots();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GameState.bDevilShotActive[i], i <= frame ? 1 : 0);
  }
  EXPECT_EQ(fake::Calls("DSPlay").size(), 6u) << "the dead devil's launch sounds too";
  // Devil 0 at cell (3, 3): launched at (160, 160), moved up-left six times.
  EXPECT_EQ(GameState.iDevilShotX[0], 160 - 18);
  EXPECT_EQ(GameState.iDevilShotY[0], 160 - 18);
  fake::Log().clear();
  the_game.UpdateShots();
  EXPECT_EQ(FireBlits().size(), 5u) << "the dead devil's fireball is never drawn";
  for (const fake::Call& blit : FireBlits()) EXPECT_EQ(blit.nums[5], 32) << "devil row";
}

TEST_F(GameTest, TheLaunchScanAgesOnlyUpToTheFirstRestingFireball) {
  StartPlay(9);
  for (int i = 0; i < 6; ++i) GameState.bDevilShotActive[i] = 1;
  GameState.bDevilShotActive[2] = 0;
  for (int i = 0; i < 6; ++i) GameState.iDevilShotAge[i] = -7;  // a mark of "not updated"
  headless::AdvanceClock(3000);
  the_game.UpdateShots();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GameState.iDevilShotAge[i], i <= 2 ? 3 : -7) << i;
  // With every fireball in flight all ages are brought up to date.
  the_game.UpdateShots();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GameState.iDevilShotAge[i], 3) << i;
}

TEST_F(GameTest, DevilFireballLifetimesDrawOneRandPerDevilAndRestartTheSharedClock) {
  StartPlay(5);
  const crt::time_t start = GameState.tDevilShotClock;
  the_game.UpdateShots();
  the_game.UpdateShots();
  the_game.UpdateShots();
  // Nothing expires below age 5, whatever the draw.
  headless::AdvanceClock(4999);
  for (int frame = 0; frame < 50; ++frame) the_game.UpdateShots();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GameState.bDevilShotActive[i], 1);
  // One rand per devil per frame: the next value after UpdateShots is the fourth of the seed.
  crt::srand(77);
  crt::rand(), crt::rand(), crt::rand();
  const int fourth = crt::rand();
  crt::srand(77);
  the_game.UpdateShots();
  EXPECT_EQ(crt::rand(), fourth);
  // From age 14 on every fireball expires in its frame and restarts the clock.
  headless::AdvanceClock(9001);
  the_game.UpdateShots();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GameState.bDevilShotActive[i], 0) << i;
    EXPECT_EQ(GameState.iDevilShotX[i], 0);
    EXPECT_EQ(GameState.iDevilShotAge[i], 0);
  }
  EXPECT_EQ(GameState.tDevilShotClock, start + 14);
}

}  // namespace
}  // namespace game_test
