// The game in English: the same frames as in Japanese but for the texts, each where the Japanese
// stands; the boxes in English with the debug lines as they are; a replay plays in its language.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/sdl/image_io.h"

namespace e2e {
namespace {

struct Box {
  int left, top, right, bottom;  // right and bottom excluded
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

constexpr Box kStageName{10, 458, 155, 474};
constexpr Box kStatusLine{370, 458, 640, 474};
constexpr Box kStory{50, 50, 640, 66};
constexpr Box kCredit{250, 240, 640, 256};

// Title, the story (a shot at frame 30), stage 1 from frame 61 (a shot at frame 100).
const char kStageKeys[] = "2 down Enter\n3 up Enter\n60 down Enter\n61 up Enter\n";
// Title, menu, Down twice to "Random", Enter: the random stage is drawn from frame 63.
const char kRandomKeys[] =
    "2 down Enter\n3 up Enter\n"
    "55 down Down\n56 up Down\n58 down Down\n59 up Down\n"
    "62 down Enter\n63 up Enter\n";
// With stage 10 in the progress file, " Load" starts a stage with no devil, whose clear leads
// to the ending (shown from frame 72).
const char kEndingKeys[] =
    "2 down Enter\n3 up Enter\n55 down Down\n56 up Down\n60 down Enter\n61 up Enter\n"
    "70 down Enter\n71 up Enter\n";

class EnglishTest : public WholeGameTest {
 protected:
  // The same run in both languages; the shots are kept as ja-NAME.png and en-NAME.png.
  void RunBoth(const char* keys, int frames, const std::vector<std::pair<int, std::string>>& shots,
               const std::string& setup = "") {
    WriteFile("run.keys", keys);
    for (const char* language : {"ja", "en"}) {
      std::filesystem::remove(dir_ + "/velno.dat");
      std::filesystem::remove(dir_ + "/velno2.dat");
      if (!setup.empty()) WriteFile("velno2.dat", setup);
      std::string arguments = std::string("--language ") + language + " --keys run.keys" +
                              " --frames " + std::to_string(frames);
      for (const auto& [frame, name] : shots)
        arguments += " --shot " + std::to_string(frame) + ":" + language + "-" + name + ".png";
      ASSERT_EQ(RunProgram(arguments), 0) << language << ": " << ReadFile("stderr.txt");
    }
  }

  // The English shot differs from the Japanese one, and only inside `boxes`.
  void ExpectOnlyTextsDiffer(const std::string& name, const std::vector<Box>& boxes) {
    SCOPED_TRACE(name);
    shots::Image ja, en;
    std::string error;
    ASSERT_TRUE(shots::ReadPng(dir_ + "/ja-" + name + ".png", ja, error)) << error;
    ASSERT_TRUE(shots::ReadPng(dir_ + "/en-" + name + ".png", en, error)) << error;
    ASSERT_EQ(ja.width, en.width);
    ASSERT_EQ(ja.height, en.height);
    std::vector<int> changed(boxes.size(), 0);
    int outside = 0;
    for (int y = 0; y < ja.height; ++y) {
      for (int x = 0; x < ja.width; ++x) {
        const unsigned char* a = ja.At(x, y);
        const unsigned char* b = en.At(x, y);
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
        bool inside = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
          if (!boxes[i].Holds(x, y)) continue;
          ++changed[i];
          inside = true;
        }
        if (!inside && outside++ == 0) ADD_FAILURE() << "the pictures differ at " << x << "," << y;
      }
    }
    EXPECT_EQ(outside, 0);
    for (std::size_t i = 0; i < boxes.size(); ++i)
      EXPECT_GT(changed[i], 50) << "box " << i << " shows the same text in both languages";
  }
};

TEST_F(EnglishTest, TheStoryAndAStagesStatusLineAreEnglishWhereTheJapaneseStands) {
  RunBoth(kStageKeys, 110, {{30, "story"}, {100, "stage"}});
  ExpectOnlyTextsDiffer("story", {kStory});
  ExpectOnlyTextsDiffer("stage", {kStageName, kStatusLine});
}

TEST_F(EnglishTest, TheRandomStagesNameIsEnglish) {
  RunBoth(kRandomKeys, 72, {{70, "random"}});
  ExpectOnlyTextsDiffer("random", {kStageName, kStatusLine});
}

TEST_F(EnglishTest, TheEndingsCreditIsEnglish) {
  RunBoth(kEndingKeys, 82, {{80, "ending"}}, "10\n");
  ExpectOnlyTextsDiffer("ending", {kCredit});
}

TEST_F(EnglishTest, AutoTakesTheLocalesLanguage) {
  WriteFile("run.keys", kStageKeys);
  const std::string run = "--keys run.keys --frames 32 --shot 30:";
  ASSERT_EQ(RunProgram(run + "ja.png --language ja"), 0);
  ASSERT_EQ(RunProgram(run + "en.png --language en"), 0);
  const std::string unset = "unset LC_ALL LC_MESSAGES; ";
  ASSERT_EQ(RunProgram(run + "auto-ja.png --language auto", unset + "export LANG=ja_JP.UTF-8; "),
            0);
  ASSERT_EQ(RunProgram(run + "auto-en.png --language auto", unset + "export LANG=en_US.UTF-8; "),
            0);
  ASSERT_EQ(RunProgram(run + "auto-c.png --language auto", "export LC_ALL=C LANG=ja_JP.UTF-8; "),
            0);
  EXPECT_EQ(ReadFile("auto-ja.png"), ReadFile("ja.png"));
  EXPECT_EQ(ReadFile("auto-en.png"), ReadFile("en.png"));
  EXPECT_EQ(ReadFile("auto-c.png"), ReadFile("en.png"));
  EXPECT_NE(ReadFile("ja.png"), ReadFile("en.png"));
}

TEST_F(EnglishTest, TheBoxIsEnglishAndTheDebugLineAsItIs) {
  std::filesystem::remove(dir_ + "/bmp/velno.bmp");
  EXPECT_EQ(RunProgram("--language en --frames 5 --log run.log"), 1);
  const std::string log = ReadFile("run.log");
  EXPECT_NE(log.find("[message box] Surface creation error!!: Could not create a surface.\n"
                     "A bitmap may be missing.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\n★サーフェスの生成エラーです[bmp\\velno.bmp\n"), std::string::npos) << log;
  EXPECT_EQ(RunProgram("--frames 5 --log ja.log"), 1);
  EXPECT_NE(ReadFile("ja.log").find("[message box] サーフェス・生成エラー!!: "), std::string::npos);
}

TEST_F(EnglishTest, AnEnglishReplayPlaysBackInEnglishUnderTheJapaneseDefault) {
  WriteFile("run.keys", kStageKeys);
  ASSERT_EQ(RunProgram("--language en --keys run.keys --frames 130 --record en.replay"), 0);
  std::string replay = ReadFile("en.replay");
  const std::size_t header_end = replay.find('\n');
  ASSERT_NE(replay.substr(0, header_end).find(" language en"), std::string::npos) << replay;
  EXPECT_EQ(RunProgram("--replay en.replay"), 0) << ReadFile("stderr.txt");
  // The same keys in Japanese part from the recording: the status texts are in the digests.
  replay.erase(replay.find(" language en"), std::string(" language en").size());
  WriteFile("ja.replay", replay);
  EXPECT_EQ(RunProgram("--replay ja.replay"), 3);
  // A replay brings its own language, as it brings its keys and clock.
  EXPECT_EQ(RunProgram("--replay en.replay --language ja"), 2);
  // A language the program does not have is refused before any window.
  replay.insert(header_end - std::string(" language en").size(), " language xx");
  WriteFile("xx.replay", replay);
  EXPECT_EQ(RunProgram("--replay xx.replay"), 2);
  EXPECT_NE(ReadFile("stderr.txt").find("'xx'"), std::string::npos) << ReadFile("stderr.txt");
}

}  // namespace
}  // namespace e2e
