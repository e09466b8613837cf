// The screens: each acts on Enter's release or the latch, draws its picture and prompt, and the
// ending banner grows and carries over.
#include "platform/text.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using Nums = std::vector<long>;

// One screen left by Enter: the state before, then the scene, stage and between-stages flag
// expected after the acting frame.
struct SceneCase {
  const char* name;
  int scene;
  int stage;
  int next_scene;
  int next_stage;
  int start_between;
  int between;
  std::vector<std::string> action;  // calls of the acting frame, blits and texts left out
};

TEST_F(GameTest, EachScreenActsOnTheFrameInWhichEnterIsSeenReleased) {
  // Clearing stage 4 leads to 5 by way of the menu, clearing 9 gives 10 and the ending, and a
  // cleared random stage stays 0 and goes straight back into play.
  const SceneCase cases[] = {
      {"title",
       SCENE_TITLE,
       1,
       SCENE_MENU,
       1,
       0,
       0,
       {"DMStop", "DSPlay 4", "DMStop", "DMPlayMidi midi\\menu.mid", "Flip primary"}},
      {"game over",
       SCENE_GAMEOVER,
       4,
       SCENE_TITLE,
       1,
       1,
       0,
       {"DMPlayMidi midi\\title.mid", "Flip primary"}},
      {"stage clear", SCENE_CLEAR, 4, SCENE_MENU, 5, 0, 1, {"Flip primary"}},
      {"stage 9 clear",
       SCENE_CLEAR,
       9,
       SCENE_ENDING,
       10,
       0,
       1,
       {"DMStop", "DMPlayMidi midi\\ending.mid", "Flip primary"}},
      {"random stage clear",
       SCENE_CLEAR,
       0,
       SCENE_PLAY,
       0,
       0,
       1,
       {"DMStop", "DMPlayMidi midi\\field.mid", "Flip primary"}},
      {"ending",
       SCENE_ENDING,
       10,
       SCENE_TITLE,
       1,
       1,
       0,
       {"DMPlayMidi midi\\title.mid", "Flip primary"}},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameState.iScene = c.scene;
    GameState.iStage = c.stage;
    GameState.bBetweenStages = c.start_between;
    GameState.iHiScore = 321;
    // Memory holds 321 and the file 654, so the checks below can tell a read from a write.
    WriteFile("velno.dat", "00654\n");
    Hold(VK_RETURN);
    // The frames with Enter down set the latch; the first frame that finds the key up again acts
    // and clears it.
    Frames(3);
    EXPECT_EQ(GameState.iScene, c.scene) << "held Enter keeps the screen";
    EXPECT_EQ(GameState.bKeyLatch, 1);
    Let(VK_RETURN);
    fake::Log().clear();
    Frames(1);
    EXPECT_EQ(GameState.iScene, c.next_scene);
    EXPECT_EQ(GameState.iStage, c.next_stage);
    EXPECT_EQ(GameState.bBetweenStages, c.between);
    EXPECT_EQ(GameState.bKeyLatch, 0);
    EXPECT_EQ(fake::Sequence(), c.action);
    // The title reads the hi-score file; every other screen writes it.
    if (c.scene == SCENE_TITLE) {
      EXPECT_EQ(GameState.iHiScore, 654);
    } else {
      EXPECT_EQ(ReadFile("velno.dat"), "00321\n");
    }
    EXPECT_FALSE(fake::Calls("DDBltKey").empty()) << "the acting frame still shows the screen";
  }
}

TEST_F(GameTest, AScreenEnteredWithTheLatchSetActsInItsFirstFrame) {
  GameState.iScene = SCENE_GAMEOVER;
  // The latch does not record which key set it, so with Enter up it counts as Enter's release.
  GameState.bKeyLatch = 1;  // Tab was held when the stage ended
  Frames(1);
  EXPECT_EQ(GameState.iScene, SCENE_TITLE);
  // Unless Enter is down then.
  GameState.iScene = SCENE_CLEAR;
  GameState.bKeyLatch = 1;
  Hold(VK_RETURN);
  Frames(1);
  EXPECT_EQ(GameState.iScene, SCENE_CLEAR);
}

TEST_F(GameTest, TheScreensDrawTheirPicturesAndPrompts) {
  GameState.iScene = SCENE_TITLE;
  GameState.iScore = 999;
  Frames(1);
  EXPECT_EQ(GameState.iScore, 0) << "cleared in every title frame";
  EXPECT_EQ(fake::Calls("DDBltKey")[0].nums, (Nums{120, 30, 400, 400, 0, 0, 400, 400}));
  EXPECT_EQ(fake::Calls("DDTextOut")[0].text, "Push Enter Key Botton!!");
  EXPECT_EQ(fake::Calls("DDTextOut")[0].nums, (Nums{250, 458, 0x646400}));
  for (int scene : {SCENE_GAMEOVER, SCENE_CLEAR}) {
    fake::Log().clear();
    GameState.iScene = scene;
    GameState.iScore = 999;
    Frames(1);
    // The 140 x 30 picture is doubled in both directions.
    EXPECT_EQ(fake::Calls("DDBltKey")[0].nums, (Nums{200, 140, 280, 60, 0, 0, 140, 30}));
    EXPECT_EQ(GameState.iScore, 999);
  }
}

TEST_F(GameTest, TheEndingBannerGrowsUpAndLeftThroughAHundredSizesAndCarriesOver) {
  GameState.iScene = SCENE_ENDING;
  Frames(1);
  // A growth of g moves the corner to (250 - g, 150 - g) and makes the size (165 + g) x (32 + g),
  // so the right and bottom edges stay at 415 and 182. The first frame has g = 0.
  EXPECT_EQ(fake::Calls("DDBltKey")[0].nums, (Nums{250, 150, 165, 32, 0, 0, 165, 32}));
  EXPECT_EQ(fake::Calls("DDTextOut")[0].text, Cp932("総合作成：ミルダス"));
  EXPECT_EQ(fake::Calls("DDTextOut")[0].nums, (Nums{250, 240, 0x646464}));
  Frames(98);
  fake::Log().clear();
  Frames(1);
  // The hundredth frame draws g = 99: x is 250 - 99 = 151 and the width 165 + 99 = 264. The
  // counter then wraps to 0.
  EXPECT_EQ(fake::Calls("DDBltKey")[0].nums, (Nums{151, 51, 264, 131, 0, 0, 165, 32}));
  EXPECT_EQ(GameState.iEndingGrowX, 0);
  // Five frames draw g = 0 to 4 and leave 5 for the next ending frame, which gives x 250 - 5 = 245
  // below, as the title frame in between does not touch the counter.
  Frames(5);
  // Leaving and coming back continues the growth.
  GameState.iScene = SCENE_TITLE;
  Frames(1);
  GameState.iScene = SCENE_ENDING;
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(fake::Calls("DDBltKey")[0].nums[0], 245);
}

}  // namespace
}  // namespace game_test
