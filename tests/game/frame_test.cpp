// The frame driver: the background, the order of a play frame's drawing, the status texts, Tab,
// and the music cue served at the end of the frame.
#include <cstring>

#include "platform/text.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using Nums = std::vector<long>;

// Compares the whole text, so only copies onto the back buffer from exactly this surface match,
// opaque or colour-keyed, in drawing order. It reads everything logged since the last clear, so a
// test that wants one frame clears the log first.
std::vector<fake::Call> BlitsFrom(const std::string& source) {
  std::vector<fake::Call> out;
  for (const fake::Call& call : fake::Log())
    if ((call.name == "DDBlt" || call.name == "DDBltKey") && call.text == "backbuffer<-" + source)
      out.push_back(call);
  return out;
}

TEST_F(GameTest, TheBackgroundScrollsDownOnePixelPerFrameAndWraps) {
  GameState.iScene = SCENE_MENU;
  GameState.iStoryLen = 200;
  Frames(1);
  EXPECT_EQ(BlitsFrom("back").size(), 1u);
  // The numbers are the target's x, y, width and height, then the same four for the source. At
  // offset 0 one copy covers the screen.
  EXPECT_EQ(BlitsFrom("back")[0].nums, (Nums{0, 0, 640, 480, 0, 0, 640, 480}));
  fake::Log().clear();
  Frames(1);
  ASSERT_EQ(BlitsFrom("back").size(), 2u);
  // At offset 1 the picture's last row, 479, goes to the top of the screen and its first 479 rows
  // go one pixel lower, so the two copies fill 1 + 479 = 480 rows.
  EXPECT_EQ(BlitsFrom("back")[0].nums, (Nums{0, 0, 640, 1, 0, 479, 640, 1}));
  EXPECT_EQ(BlitsFrom("back")[1].nums, (Nums{0, 1, 640, 479, 0, 0, 640, 479}));
  EXPECT_EQ(BlitsFrom("bar").at(0).nums, (Nums{0, 448, 640, 32, 0, 0, 640, 32}));
  GameState.iScrollY = 479;
  Frames(1);
  EXPECT_EQ(GameState.iScrollY, 0);
}

TEST_F(GameTest, APlayFrameDrawsTextsWallsShipDevilsThenFireballsThenServesTheCueAndFlips) {
  StartPlay(5);
  GameState.iShipFrame = 1;
  GameState.bDevilAlive[2] = 0;
  GameState.iMusicCue = CUE_BOSS;
  fake::Log().clear();
  Frames(1);
  const std::vector<fake::Call>& log = fake::Log();
  // Order of the kinds of calls in the frame.
  std::vector<std::string> order;
  for (const fake::Call& call : log) {
    const std::string kind = call.name == "DDTextOut" ? "text"
                             : call.text.empty()      ? call.name
                                                      : call.name + " " + call.text;
    // A run of equal calls becomes one entry, so the list checks order only; the numbers of walls
    // and devils are checked separately.
    if (order.empty() || order.back() != kind) order.push_back(kind);
  }
  // DSPlay 1 stands between devils and fireballs because a devil's fireball is launched after the
  // devils are drawn and before the fireballs are.
  EXPECT_EQ(order, (std::vector<std::string>{
                       "DDBlt backbuffer<-back", "DDBlt backbuffer<-bar", "text",
                       "DDBlt backbuffer<-wall", "DDBltKey backbuffer<-ship",
                       "DDBltKey backbuffer<-devil", "DSPlay 1", "DDBltKey backbuffer<-fire",
                       "DMStop", "DMPlayMidi midi\\boss.mid", "Flip primary"}));
  const auto walls = BlitsFrom("wall");
  // The top and bottom rows give 2 x 20 tiles and the side columns 2 x 14, together 68. The rows
  // come in top and bottom pairs, so entry 1 is at the bottom and entry 40 opens the columns at a
  // corner already drawn.
  ASSERT_EQ(walls.size(), 68u) << "the corner tiles twice";
  EXPECT_EQ(walls[0].nums, (Nums{0, 0, 32, 32, 0, 0, 32, 32}));
  EXPECT_EQ(walls[1].nums[1], 416);
  EXPECT_EQ(walls[40].nums, (Nums{0, 0, 32, 32, 0, 0, 32, 32}));
  EXPECT_EQ(walls[67].nums, (Nums{608, 416, 32, 32, 0, 0, 32, 32}));
  EXPECT_EQ(BlitsFrom("ship")[0].nums, (Nums{288, 176, 64, 64, 64, 0, 64, 64}));
  const auto devils = BlitsFrom("devil");
  ASSERT_EQ(devils.size(), 2u);
  EXPECT_EQ(devils[1].nums, (Nums{512, 320, 64, 64, 32, 0, 32, 32})) << "boss frame doubled";
  EXPECT_EQ(GameState.iMusicCue, CUE_NONE);
}

TEST_F(GameTest, TheStatusTextsShowStageTimeDevilsAndScores) {
  StartPlay(7);
  // 12999 ms count as 12 whole seconds, which leaves 7 on the display.
  headless::AdvanceClock(12999);
  GameState.iScore = 1234;
  GameState.iHiScore = 1000;
  Frames(1);
  const auto texts = fake::Calls("DDTextOut");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, Cp932("ステージ7"));
  EXPECT_EQ(texts[0].nums, (Nums{10, 458, 0x966432}));
  EXPECT_EQ(texts[1].text, Cp932("制限時間：  7　 悪魔残り： 15 体"));
  EXPECT_EQ(texts[1].nums, (Nums{370, 458, 0x646400}));
  EXPECT_EQ(texts[2].text, "Score 01234  HiScore 01234") << "raised to the score at once";
  EXPECT_EQ(texts[2].nums, (Nums{155, 458, 0x646400}));
  // The full-width colon and the ideographic space are double-byte.
  EXPECT_NE(texts[1].text.find("\x81\x46 "), std::string::npos);
  EXPECT_NE(texts[1].text.find("\x81\x40 "), std::string::npos);

  StartPlay(0);
  GameState.iElapsed = 0;
  // One second past this stage's 30 gives -1: the display is not held at zero.
  headless::AdvanceClock(31000);
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(fake::Calls("DDTextOut")[0].text, Cp932("ランダムステージ"));
  EXPECT_EQ(fake::Calls("DDTextOut")[1].text, Cp932("制限時間： -1　 悪魔残り： 15 体"));
  EXPECT_EQ(GameState.iScene, SCENE_GAMEOVER) << "the frame of the time-out is drawn as play";
}

TEST_F(GameTest, TabReturnsToTheTitleOnItsReleaseAndTheFrameStillPlays) {
  StartPlay(2);
  GameState.iHiScore = 5;
  GameState.bBetweenStages = 1;
  Hold(VK_TAB);
  // Holding the key only sets the latch; the return needs a later frame that finds the key up.
  Frames(3);
  EXPECT_EQ(GameState.iScene, SCENE_PLAY);
  EXPECT_EQ(GameState.bKeyLatch, 1);
  Let(VK_TAB);
  // A launch key held in the frame of the release shows that the rest of the play frame still runs
  // after the return to the title.
  Hold('E');
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(GameState.iScene, SCENE_TITLE);
  EXPECT_EQ(GameState.iStage, 1);
  EXPECT_EQ(GameState.bBetweenStages, 0);
  EXPECT_EQ(GameState.bKeyLatch, 0);
  EXPECT_EQ(ReadFile("velno.dat"), "00005\n");
  EXPECT_EQ(fake::Sequence(),
            (std::vector<std::string>{"DMPlayMidi midi\\title.mid", "DSPlay 1", "Flip primary"}))
      << "the fireball is launched in the frame of the return";

  // A stage end in that frame replaces the title; the hi-score is saved and the stage is 1.
  StartPlay(3);
  Hold(VK_TAB);
  Frames(1);
  Let(VK_TAB);
  // The clear check runs after the Tab step, so it overwrites the scene, but the stage number has
  // already gone from 3 to 1.
  GameState.iDevilsLeft = 0;
  Frames(1);
  EXPECT_EQ(GameState.iScene, SCENE_CLEAR);
  EXPECT_EQ(GameState.iStage, 1);
}

TEST_F(GameTest, AnUnknownSceneRunsTheEnding) {
  for (int scene : {5, 6, -1}) {
    GameState.iScene = scene;
    fake::Log().clear();
    Frames(1);
    EXPECT_EQ(BlitsFrom("congra").size(), 1u) << scene;
  }
}

struct CueCase {
  int cue;
  std::vector<std::string> calls;
  int after;
};

TEST_F(GameTest, APendingCueStartsItsFileOnceAndOtherValuesStay) {
  // A served cue falls back to 0, so the next frame does not restart the music. 8 and -1 lie
  // outside the served values and stay set without a call.
  const CueCase cases[] = {
      {0, {}, 0},
      {4, {"DMStop", "DMPlayMidi midi\\ivent.mid"}, 0},
      {7, {"DMStop", "DMPlayMidi midi\\ending.mid"}, 0},
      {8, {}, 8},
      {-1, {}, -1},
  };
  for (const CueCase& c : cases) {
    SCOPED_TRACE(c.cue);
    fake::Log().clear();
    GameState.iMusicCue = c.cue;
    the_game.PlayMusicCue();
    EXPECT_EQ(fake::Sequence(), c.calls);
    EXPECT_EQ(GameState.iMusicCue, c.after);
  }
}

}  // namespace
}  // namespace game_test
