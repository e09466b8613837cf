// Whole games in this process, watched frame by frame.
#include <cstdio>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

// Launches at the given play frames with Space held everywhere else, so every return to the
// ship is guarded. Found by following the fireball's path through stage 1: Q takes devils 0
// and 1, the second Q devils 4 and 3 (guarded once on the way), C the last one.
struct Launch {
  // Counted from kFirstPlayFrame, so 170 is the script's frame kFirstPlayFrame + 170.
  int play_frame;
  const char* key;
};
// Each launch depends on the path left by the one before, so moving one frame number can upset the
// later hits. The last launch, at play frame 632, needs 37 more frames to clear the stage at 669.
constexpr Launch kStage1Clear[] = {{0, "Q"}, {170, "Q"}, {632, "C"}};
constexpr int kStage1ClearedAt = kFirstPlayFrame + 669;

// Starts from the script that reaches stage 1 and adds Space from frame 0. Each launch then opens
// a one-frame gap in the guard: for play frame 170, Space goes up and Q down at 170, and both are
// reversed at 171.
Script GuardedClearOfStage1() {
  Script script = ToFirstStage();
  script.Down(0, "Space");
  for (const Launch& launch : kStage1Clear) {
    const int frame = kFirstPlayFrame + launch.play_frame;
    script.Up(frame, "Space").Down(frame, launch.key);
    script.Down(frame + 1, "Space").Up(frame + 1, launch.key);
  }
  return script;
}

// Every index into seen_ is a frame number, so the expectations are tied to the frames at which
// the script presses its keys.
TEST_F(WholeGameTest, TitleStoryMenuAndStage1PlayedToAClearThenNextIntoStage2) {
  Script script = GuardedClearOfStage1();
  // Enter is pressed here and released one frame later. The clear screen reacts to the release, so
  // the menu first shows at clear_left + 1.
  const int clear_left = kStage1ClearedAt + 6;
  const int stage2 = clear_left + 4;
  script.Tap(clear_left, "Enter").Tap(stage2, "Enter");
  EXPECT_EQ(RunWatched(script, stage2 + 10), 0);
  // One record is kept per frame. Stopping here on a shorter run keeps the fixed indices below
  // within the vector.
  ASSERT_EQ(seen_.size(), static_cast<size_t>(stage2 + 10));

  EXPECT_EQ(seen_[0].state.iScene, SCENE_TITLE);
  EXPECT_EQ(seen_[3].state.iScene, SCENE_MENU);
  // Going from title to menu tries to load the hi-score. With no file that costs a two-second wait
  // on top of the frame's own 16 ms or so, and the tolerance of 1 absorbs rounding.
  EXPECT_NEAR(seen_[3].clock_ms - seen_[2].clock_ms, 2000 + 16, 1) << "no hi-score file yet";
  EXPECT_EQ(seen_[kMenuFrame - 1].state.iStoryLen, 102);
  EXPECT_EQ(seen_[kStartFrame].state.iScene, SCENE_PLAY);
  EXPECT_EQ(seen_[kStartFrame].state.iStage, 1);

  // Play: the guard shows, the devils fall, the stage is cleared in time.
  bool guarded = false;
  // ASSERT stops at the first frame outside play, which names the moment when the launch timings
  // stopped fitting the game.
  for (int f = kFirstPlayFrame; f < kStage1ClearedAt; ++f) {
    ASSERT_EQ(seen_[f].state.iScene, SCENE_PLAY) << f;
    guarded = guarded || seen_[f].state.iShipFrame == 1;
  }
  EXPECT_TRUE(guarded);
  const GameStateRecord& cleared = seen_[kStage1ClearedAt].state;
  EXPECT_EQ(cleared.iScene, SCENE_CLEAR);
  EXPECT_EQ(cleared.iDevilsLeft, 0);
  // A lower bound of 250 for the five devils, so the test does not fix the exact score.
  EXPECT_GE(cleared.iScore, 5 * 50);
  // The hi-score follows the score at the start of each play frame, so the clearing hit's points
  // are not in it.
  EXPECT_LT(cleared.iHiScore, cleared.iScore);
  // The score left by the previous frame is what the clearing frame copied before its own hit was
  // counted.
  EXPECT_EQ(cleared.iHiScore, seen_[kStage1ClearedAt - 1].state.iScore);
  EXPECT_GT(cleared.iTimeLimit - cleared.iElapsed, 0);

  // Enter leads to the menu between stages, saving the hi-score, and " Next" starts stage 2.
  EXPECT_EQ(seen_[clear_left].state.iScene, SCENE_CLEAR) << "acts on the release";
  EXPECT_EQ(seen_[clear_left + 1].state.iScene, SCENE_MENU);
  EXPECT_EQ(seen_[clear_left + 1].state.bBetweenStages, 1);
  EXPECT_EQ(seen_[clear_left + 1].state.iStage, 2);
  char expected[16];
  // The file gets the hi-score, not the final score, padded to five digits: 250 would be written
  // as "00250\n".
  std::snprintf(expected, sizeof expected, "%05d\n", cleared.iHiScore);
  EXPECT_EQ(ReadFile("velno.dat"), expected);
  const GameStateRecord& next = seen_[stage2 + 1].state;
  EXPECT_EQ(next.iScene, SCENE_PLAY);
  EXPECT_EQ(next.iStage, 2);
  EXPECT_EQ(next.iDevilsLeft, 10);
  EXPECT_EQ(next.iScore, cleared.iScore) << "the score carries over";
  // Going on with " Next" writes no progress file; only the save entry of this menu does that.
  EXPECT_FALSE(Exists("velno2.dat"));
}

// Uses the same first two launches as the guarded clear but never presses Space after them, so the
// difference in outcome comes from the guard.
TEST_F(WholeGameTest, AnUnguardedReturnLosesTheGameAndEnterGoesBackToTheTitle) {
  Script script = ToFirstStage();
  script.Tap(kFirstPlayFrame, "Q").Tap(kFirstPlayFrame + 170, "Q");
  const int lost = kFirstPlayFrame + 502;
  script.Tap(lost + 5, "Enter");
  EXPECT_EQ(RunWatched(script, lost + 10), 0);
  EXPECT_EQ(seen_[lost - 1].state.iScene, SCENE_PLAY);
  EXPECT_EQ(seen_[lost].state.iScene, SCENE_GAMEOVER);
  // Two of five devils are left: the second launch has taken only one of its two devils when the
  // fireball comes back to the unguarded ship.
  EXPECT_EQ(seen_[lost].state.iDevilsLeft, 2);
  // Enter goes down at lost + 5 and acts on its release, one frame later.
  EXPECT_EQ(seen_[lost + 6].state.iScene, SCENE_TITLE);
  EXPECT_EQ(seen_[lost + 6].state.iStage, 1);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%05d\n", seen_[lost].state.iHiScore);
  EXPECT_EQ(ReadFile("velno.dat"), expected);
}

TEST_F(WholeGameTest, TheTimeRunsOutAfterTwelveSecondsOfStage1) {
  // Twelve seconds at 60 frames a second are 720 play frames. Counting from 0, the last of them is
  // number 719.
  const int out = kFirstPlayFrame + 719;
  EXPECT_EQ(RunWatched(ToFirstStage(), out + 3), 0);
  EXPECT_EQ(seen_[out - 1].state.iScene, SCENE_PLAY);
  // The remaining time is 1 on the last play frame and 0 on the frame that shows the game over, so
  // this pins the limit to a single frame.
  EXPECT_EQ(seen_[out - 1].state.iTimeLimit - seen_[out - 1].state.iElapsed, 1);
  EXPECT_EQ(seen_[out].state.iScene, SCENE_GAMEOVER);
  EXPECT_EQ(seen_[out].state.iTimeLimit - seen_[out].state.iElapsed, 0);
}

TEST_F(WholeGameTest, ASixDigitHiScoreSurvivesATabAbortsSaveAndTheNextLoad) {
  // The leading zero makes the rewrite visible: the save drops it, so the "123456\n" expected
  // below cannot be the file as written here.
  WriteFile("velno.dat", "0123456\n");
  Script script = ToFirstStage();
  script.Tap(100, "Tab").Tap(110, "Enter");
  EXPECT_EQ(RunWatched(script, 120), 0);
  EXPECT_EQ(seen_[3].state.iHiScore, 123456);
  EXPECT_NEAR(seen_[3].clock_ms - seen_[2].clock_ms, 16, 1) << "the file opened: no wait";
  EXPECT_EQ(seen_[100].state.iScene, SCENE_PLAY) << "Tab acts on its release";
  EXPECT_EQ(seen_[101].state.iScene, SCENE_TITLE);
  EXPECT_EQ(ReadFile("velno.dat"), "123456\n");
  // Entering the menu again loads the file just saved, which closes the round trip from file to
  // state and back.
  EXPECT_EQ(seen_[111].state.iScene, SCENE_MENU);
  EXPECT_EQ(seen_[111].state.iHiScore, 123456);
}

TEST_F(WholeGameTest, SaveBetweenStagesAndLoadFromTheTitleEachWaitTwoSeconds) {
  Script script = GuardedClearOfStage1();
  const int menu = kStage1ClearedAt + 7;  // Enter released at kStage1ClearedAt + 6
  script.Tap(kStage1ClearedAt + 5, "Enter");
  // Two presses of Down reach choice 2, the save entry, and Enter then acts on its press at menu +
  // 8.
  script.Tap(menu + 1, "Down").Tap(menu + 4, "Down").Tap(menu + 8, "Enter");
  const int title = menu + 20;
  script.Tap(title, "Tab").Tap(title + 4, "Enter");
  const int menu2 = title + 6;
  script.Tap(menu2 + 1, "Down").Tap(menu2 + 5, "Enter");
  EXPECT_EQ(RunWatched(script, menu2 + 10), 0);

  // The save, its wait and the start of stage 2 all fall within this one frame, so the clock jumps
  // between two neighbouring records.
  const int save = menu + 8;
  EXPECT_EQ(seen_[save - 1].state.iMenuChoice, 2);
  EXPECT_EQ(seen_[save].state.iScene, SCENE_PLAY);
  EXPECT_EQ(seen_[save].state.iStage, 2);
  EXPECT_NEAR(seen_[save].clock_ms - seen_[save - 1].clock_ms, 2000 + 16, 1);
  EXPECT_EQ(seen_[title + 1].state.iScene, SCENE_TITLE);
  // The title has put the stage back to 1, so the 2 seen after loading must come from the file.
  EXPECT_EQ(seen_[title + 1].state.iStage, 1);

  const int load = menu2 + 5;
  EXPECT_EQ(seen_[load - 1].state.iMenuChoice, 1);
  EXPECT_EQ(seen_[load].state.iScene, SCENE_PLAY);
  EXPECT_EQ(seen_[load].state.iStage, 2) << "read from velno2.dat";
  EXPECT_EQ(seen_[load].state.iDevilCount, 10);
  EXPECT_NEAR(seen_[load].clock_ms - seen_[load - 1].clock_ms, 2000 + 16, 1);
  EXPECT_EQ(ReadFile("velno2.dat"), " 2\n");
}

// Space is held from frame 0 and never released, because a single unguarded hit would end the game
// before the shots expire.
TEST_F(WholeGameTest, ALoadedBossStageLaunchesTheDevilsFireballsOnePerFrame) {
  WriteFile("velno2.dat", "9");
  Script script;
  script.Down(0, "Space").Tap(2, "Enter").Tap(kMenuFrame + 1, "Down").Tap(kStartFrame, "Enter");
  // Five seconds at 60 frames a second, counted from the frame that starts the stage.
  const int five_seconds = kStartFrame + 5 * 60;
  EXPECT_EQ(RunWatched(script, five_seconds + 120), 0);
  const GameStateRecord& start = seen_[kStartFrame].state;
  EXPECT_EQ(start.iStage, 9);
  EXPECT_EQ(start.bBossStage, 1);
  // The active flags are summed as 0 or 1: one shot on the first play frame, two on the next, and
  // all six on the sixth.
  for (int f = kFirstPlayFrame; f < kFirstPlayFrame + 6; ++f) {
    int in_flight = 0;
    for (int i = 0; i < 6; ++i) in_flight += seen_[f].state.bDevilShotActive[i];
    EXPECT_EQ(in_flight, f - kFirstPlayFrame + 1) << f;
  }
  // All guarded and in flight until their shared clock is five seconds old; then they expire.
  bool expired_early = false;
  bool expired_later = false;
  // The bounds are loose on purpose: no shot may be missing until one second before the mark, and
  // at least one must be missing at some point from there to two seconds after it.
  for (int f = kFirstPlayFrame + 6; f < five_seconds + 120; ++f) {
    ASSERT_EQ(seen_[f].state.iScene, SCENE_PLAY) << f;
    for (int i = 0; i < 6; ++i) {
      // A shot that is not in flight sets one of the two flags. The conditional expression below
      // yields the variable itself, so the assignment goes to whichever flag the frame selects.
      if (seen_[f].state.bDevilShotActive[i] == 1) continue;
      (f < five_seconds - 60 ? expired_early : expired_later) = true;
    }
  }
  EXPECT_FALSE(expired_early);
  EXPECT_TRUE(expired_later);
}

}  // namespace
}  // namespace e2e
