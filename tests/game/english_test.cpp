// The game in English: the same calls, points, colours and frames as in Japanese, with the
// English texts formatted where the Japanese ones were; the game's own English stays.
#include <algorithm>
#include <vector>

#include "platform/texts.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using Nums = std::vector<long>;

class EnglishGameTest : public GameTest {
 protected:
  // The assertion is fatal, so a test body does not run if English cannot be set.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(platform::SetTextLanguage(platform::kEnglish));
  }
  // The language outlives the test object, so it is put back for the tests that follow in the same
  // process.
  void TearDown() override { platform::SetTextLanguage(platform::kJapanese); }
};

TEST_F(EnglishGameTest, TheStatusTextsAreFormattedFromTheEnglish) {
  StartPlay(7);
  headless::AdvanceClock(12999);
  Frames(1);
  auto texts = fake::Calls("DDTextOut");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Stage 7");
  EXPECT_EQ(texts[0].nums, (Nums{10, 458, 0x966432}));
  EXPECT_EQ(texts[1].text, "Time left:  7   Devils left: 15");
  EXPECT_EQ(texts[1].nums, (Nums{370, 458, 0x646400}));
  EXPECT_EQ(texts[2].text, "Score 00000  HiScore 00000");

  StartPlay(0);
  // The log grows until it is cleared; the three texts of stage 7 would otherwise be counted
  // again.
  fake::Log().clear();
  Frames(1);
  texts = fake::Calls("DDTextOut");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Random stage");
}

TEST_F(EnglishGameTest, TheStoryIsTypedInTheSameFiftyFramesAndTheMenuComesOnTheSameFrame) {
  // The story has 50 characters and gains two a frame: "My" in frame 1, the whole text in frame
  // 25, and the same whole text until frame 50.
  const std::string story = "My name is \"Nadi\". \"Keith\", annihilate the devils.";
  GameState.iScene = SCENE_MENU;
  // Enter is held from the start: it must not cut the story short, yet frame 51, the menu's first,
  // must act on it. That frame still draws the labels although the scene has already changed to
  // play.
  Hold(VK_RETURN);
  for (int frame = 1; frame <= 50; ++frame) {
    fake::Log().clear();
    Frames(1);
    const auto texts = fake::Calls("DDTextOut");
    ASSERT_EQ(texts.size(), 1u) << frame;
    EXPECT_EQ(texts[0].text, story.substr(0, std::min<std::size_t>(2 * frame, story.size())))
        << frame;
    EXPECT_EQ(texts[0].nums, (Nums{50, 50, 0xFFFFFF}));
  }
  EXPECT_EQ(GameState.iScene, SCENE_MENU);
  fake::Log().clear();
  Frames(1);
  EXPECT_EQ(GameState.iScene, SCENE_PLAY) << "Enter held as the menu begins starts item 0";
  const auto texts = fake::Calls("DDTextOut");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, " Main") << "the menu's labels are the game's own";
}

TEST_F(EnglishGameTest, TheEndingsCreditIsEnglishAndThePromptTheGamesOwn) {
  GameState.iScene = SCENE_ENDING;
  Frames(1);
  const auto texts = fake::Calls("DDTextOut");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Created by: Mildas");
  // The point is the top left corner of kCredit in tests/e2e/english_test.cpp, so moving the
  // credit means changing both.
  EXPECT_EQ(texts[0].nums, (Nums{250, 240, 0x646464}));
  EXPECT_EQ(texts[1].text, "Push Enter Key Botton!!");
}

}  // namespace
}  // namespace game_test
