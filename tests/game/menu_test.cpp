// The story line and the mode menu: typing once per run, the late highlight, Enter on the press,
// and the waits of " Load", " Save" and "Random".
#include <cstring>

#include "platform/text.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using Nums = std::vector<long>;

// The menu items of the last frame: label and colour.
std::vector<std::pair<std::string, long>> Items() {
  std::vector<std::pair<std::string, long>> out;
  for (const fake::Call& text : fake::Calls("DDTextOut"))
    if (text.nums[0] == 280) out.emplace_back(text.text, text.nums[2]);
  return out;
}

constexpr long kLit = 0xFF6464;
constexpr long kWhite = 0xFFFFFF;

TEST_F(GameTest, TheStoryIsTypedTwoBytesAFrameForFiftyFramesOnlyOnce) {
  const std::string story = Cp932("私ノ名前ハ「ナディ」。「キース」よ。悪魔ヲ殲滅セヨ");
  ASSERT_EQ(story.size(), 50u);
  GameState.iScene = SCENE_MENU;
  Hold(VK_RETURN);  // keys do nothing while the story runs
  for (int frame = 1; frame <= 50; ++frame) {
    fake::Log().clear();
    Frames(1);
    const auto texts = fake::Calls("DDTextOut");
    ASSERT_EQ(texts.size(), 1u) << frame;
    EXPECT_EQ(texts[0].text, story.substr(0, std::min<size_t>(2 * frame, 50))) << frame;
    EXPECT_EQ(texts[0].nums, (Nums{50, 50, 0xFFFFFF}));
  }
  EXPECT_EQ(GameState.iScene, SCENE_MENU);
  // Enter held as the menu begins starts item 0 at once.
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(Items().size(), 3u);
  EXPECT_EQ(GameState.iScene, SCENE_PLAY);
  EXPECT_EQ(GameState.iMusicCue, CUE_NONE) << "served at the end of the frame";
  EXPECT_EQ(fake::Sequence(),
            (std::vector<std::string>{"DSPlay 4", "DMStop", "DMPlayMidi midi\\field.mid",
                                      "Flip primary"}));
}

TEST_F(GameTest, TheHighlightFollowsTheChoiceOneFrameLateAndArrowsActOnRelease) {
  GameState.iScene = SCENE_MENU;
  GameState.iStoryLen = 102;
  Frames(1);
  EXPECT_EQ(Items(), (std::vector<std::pair<std::string, long>>{
                         {" Main", kLit}, {" Load", kWhite}, {"Random", kWhite}}));
  Hold(VK_DOWN);
  Frames(1);
  EXPECT_EQ(GameState.iMenuChoice, 0) << "acts on release";
  Let(VK_DOWN);
  Frames(1);
  EXPECT_EQ(GameState.iMenuChoice, 1);
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(Items()[1].second, kWhite) << "the shades come from the previous frame";
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(Items()[1].second, kLit);
  // Up at the top item stays there, Up and Down in one frame cancel out.
  Hold(VK_UP);
  Frames(1);
  Let(VK_UP);
  Frames(1);
  Hold(VK_UP);
  Frames(1);
  Let(VK_UP);
  Frames(1);
  EXPECT_EQ(GameState.iMenuChoice, -1) << "past the end until the next frame";
  Frames(1);
  EXPECT_EQ(GameState.iMenuChoice, 0);
  Hold(VK_UP);
  Hold(VK_DOWN);
  Frames(1);
  Let(VK_UP);
  Let(VK_DOWN);
  Frames(1);
  EXPECT_EQ(GameState.iMenuChoice, 0);
  // Between stages the labels change.
  GameState.bBetweenStages = 1;
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(Items()[0].first, " Next");
  EXPECT_EQ(Items()[2].first, " Save");
  EXPECT_EQ(fake::Calls("DDTextOut").back().text, "Select mode,Push Enter Key Botton!!");
  EXPECT_EQ(fake::Calls("DDTextOut").back().nums, (Nums{200, 458, 0x646400}));
}

TEST_F(GameTest, EnterActsOnThePressAndAChoicePastTheEndStartsLikeItemZero) {
  GameState.iScene = SCENE_MENU;
  GameState.iStoryLen = 102;
  GameState.iStage = 4;
  GameState.iMenuChoice = 2;
  Frames(1);  // brought into range: 2
  Hold(VK_DOWN);
  Frames(1);
  Let(VK_DOWN);
  Hold(VK_RETURN);
  Frames(1);  // the release moved it to 3, which Enter sees
  EXPECT_EQ(GameState.iScene, SCENE_PLAY);
  EXPECT_EQ(GameState.iStage, 4);
  EXPECT_EQ(GameState.iMenuChoice, 0);
  EXPECT_EQ(GameState.iMenuShade[2], 100) << "the shades are left as they are";
}

TEST_F(GameTest, LoadSaveAndRandomWaitAndStartTheirStages) {
  GameState.iScene = SCENE_MENU;
  GameState.iStoryLen = 102;
  // " Load" with no progress file: two seconds in the load and two more after it.
  GameState.iStage = 8;
  GameState.iMenuChoice = 1;
  long long before = Now();
  Hold(VK_RETURN);
  Frames(1);
  EXPECT_NEAR(Now() - before, 4000, 17) << "one flip besides the waits";
  EXPECT_EQ(GameState.iStage, 8);
  EXPECT_EQ(GameState.bBossStage, 1);
  EXPECT_EQ(GameState.iMusicCue, CUE_NONE);
  EXPECT_EQ(fake::Calls("DMPlayMidi").back().text, "midi\\boss.mid");
  EXPECT_EQ(GameState.tStageStart * 1000, before + 4000) << "the wait costs no stage time";
  // " Load" of a saved stage.
  WriteFile("velno2.dat", " 6\n");
  GameState.iScene = SCENE_MENU;
  GameState.iMenuChoice = 1;
  before = Now();
  Frames(1);
  EXPECT_EQ(GameState.iStage, 6);
  EXPECT_NEAR(Now() - before, 2000, 17);
  // " Save" between stages writes the stage about to be played.
  GameState.iScene = SCENE_MENU;
  GameState.bBetweenStages = 1;
  GameState.iStage = 3;
  GameState.iMenuChoice = 2;
  Frames(1);
  EXPECT_EQ(ReadFile("velno2.dat"), " 3\n");
  EXPECT_EQ(GameState.iStage, 3);
  // "Random" from the title.
  GameState.iScene = SCENE_MENU;
  GameState.bBetweenStages = 0;
  GameState.iMenuChoice = 2;
  Frames(1);
  EXPECT_EQ(GameState.iStage, 0);
  EXPECT_EQ(GameState.iDevilCount, 15);
}

}  // namespace
}  // namespace game_test
