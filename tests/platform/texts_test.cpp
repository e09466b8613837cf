// The player's texts: Japanese exactly as the game's bytes, every other language whole and
// fitting where the Japanese stands (drawn with the real font), and the choice of `auto`.
#include "platform/texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host/language.h"
#include "platform/soft/core/texts_table.h"
#include "platform/soft/display/font.h"
#include "platform/text.h"

namespace {

using soft::texts::kTranslationCount;
using soft::texts::kTranslations;

class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install({}); }
  void TearDown() override { platform::SetTextLanguage(platform::kJapanese); }
};

// Pixels from the pen's start to its end, as TextOutA advances it.
int Width(const char* cp932) {
  soft::detail::Font& font = soft::detail::Font::Instance();
  int width = 0;
  const std::string utf8 = Cp932ToUtf8(cp932);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    width += font.Find(cp).advance;
    i += n;
  }
  return width;
}

bool LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0; }

// Where each drawn text stands: it must end before `right`. Formats are filled with the widest
// numbers play gives them (two digits).
struct Place {
  const char* japanese;
  int left;
  int right;
  const char* why;
};
const Place kPlaces[] = {
    {"ステージ%d", 10, 155, "the stage name ends before the score at x 155"},
    {"ランダムステージ", 10, 155, "the stage name ends before the score at x 155"},
    {"制限時間： %2d　 悪魔残り： %2d 体", 370, 640, "the status line ends inside the bar"},
    {"私ノ名前ハ「ナディ」。「キース」よ。悪魔ヲ殲滅セヨ", 50, 640,
     "the story ends inside the picture"},
    {"総合作成：ミルダス", 250, 640, "the credit ends inside the picture"},
};
constexpr char kStory[] = "私ノ名前ハ「ナディ」。「キース」よ。悪魔ヲ殲滅セヨ";

std::string Filled(const char* format) {
  char text[256];
  if (std::strstr(format, "%2d") != nullptr)
    std::snprintf(text, sizeof text, format, 44, 15);
  else
    std::snprintf(text, sizeof text, format, 9);
  return text;
}

TEST_F(TextsTest, JapaneseIsTheGamesOwnBytes) {
  ASSERT_GT(soft::texts::kJapaneseTextCount, 0u);
  for (std::size_t i = 0; i < soft::texts::kJapaneseTextCount; ++i) {
    const char* japanese = soft::texts::kJapaneseTexts[i];
    EXPECT_STREQ(Tr(japanese), Cp932(japanese)) << japanese;
    const char* bytes = Cp932(japanese);
    EXPECT_EQ(TrCp932(bytes), bytes) << japanese;
  }
  EXPECT_EQ(std::strlen(Tr(kStory)), 50u);
}

TEST_F(TextsTest, EveryLanguageHasEveryText) {
  ASSERT_EQ(kTranslationCount, soft::texts::kLanguageCount * soft::texts::kJapaneseTextCount);
  for (std::size_t i = 0; i < kTranslationCount; ++i)
    EXPECT_NE(kTranslations[i].text, nullptr)
        << "po/" << kTranslations[i].language << ".po has no translation of \""
        << kTranslations[i].japanese << "\"";
}

TEST_F(TextsTest, EveryTextFitsWhereTheJapaneseStands) {
  ASSERT_TRUE(soft::detail::Font::Instance().Ready());
  for (const std::string& language : platform::TextLanguages()) {
    ASSERT_TRUE(platform::SetTextLanguage(language));
    for (const Place& place : kPlaces) {
      const std::string text = Filled(Tr(place.japanese));
      EXPECT_LE(place.left + Width(text.c_str()), place.right)
          << language << ": \"" << Cp932ToUtf8(text) << "\": " << place.why;
    }
    // The story is typed two bytes a frame for 25 frames and then stands for 25: it must be
    // whole by then, and every cut between frames falls between two characters.
    const char* story = Tr(kStory);
    EXPECT_LE(std::strlen(story), 50u) << language << ": the story is more than 50 bytes";
    for (std::size_t i = 0; story[i] != '\0'; ++i) {
      if (!LeadByte(static_cast<unsigned char>(story[i]))) continue;
      EXPECT_EQ(i % 2, 0u) << language << ": the story's character at byte " << i
                           << " would show half in one frame";
      ++i;
    }
  }
}

TEST_F(TextsTest, EnglishIsLookedUpByTheJapanese) {
  ASSERT_TRUE(platform::SetTextLanguage(platform::kEnglish));
  EXPECT_STREQ(Tr("ランダムステージ"), "Random stage");
  EXPECT_STREQ(TrCp932(Cp932("ｵﾌｽｸﾘｰﾝ CreateSurface")), "Offscreen CreateSurface");
  // A text the table does not have stays as it is.
  EXPECT_STREQ(Tr("ない"), Cp932("ない"));
  const char* label = "Lock";
  EXPECT_EQ(TrCp932(label), label);
  EXPECT_FALSE(platform::SetTextLanguage("xx"));
  EXPECT_EQ(platform::TextLanguage(), platform::kEnglish);
}

TEST(LanguageForSystemTest, JapaneseForJapaneseEnglishForTheRest) {
  const struct {
    std::vector<std::string> system;
    const char* language;
  } cases[] = {
      {{"ja_JP.UTF-8"}, "ja"},
      {{"ja_JP.eucJP"}, "ja"},
      {{"ja"}, "ja"},
      {{"ja-JP"}, "ja"},
      {{"JA_jp"}, "ja"},
      {{"en_US.UTF-8"}, "en"},
      {{"en-GB"}, "en"},
      {{"de_DE@euro"}, "en"},
      {{"fr-FR", "ja-JP"}, "ja"},  // the first language the program has
      {{"C"}, "en"},
      {{"POSIX"}, "en"},
      {{"C.UTF-8", "ja"}, "ja"},
      {{""}, "en"},
      {{}, "en"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& s : c.system) shown += "'" + s + "' ";
    EXPECT_EQ(platform::LanguageForSystem(c.system), c.language) << shown;
  }
}

// `auto` on this host: the locale of messages as the environment names it.
TEST(SystemLanguageTest, TheFirstLocaleVariableSetDecides) {
  const struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* language;
  } cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", "ja"},
      {nullptr, nullptr, "en_GB.UTF-8", "en"},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "ja"},
      {"C", "ja_JP.UTF-8", "ja_JP.UTF-8", "en"},
      {"ja_JP", nullptr, "C", "ja"},
      {"", "", "ja_JP.eucJP", "ja"},  // set but empty counts as unset
      {nullptr, nullptr, "fr_FR@euro", "en"},
      {nullptr, nullptr, nullptr, "en"},
  };
  for (const auto& c : cases) {
    const auto put = [](const char* name, const char* value) {
      if (value != nullptr)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    put("LC_ALL", c.lc_all);
    put("LC_MESSAGES", c.lc_messages);
    put("LANG", c.lang);
    EXPECT_EQ(platform::LanguageForSystem(host::SystemLanguages()), c.language)
        << "LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
        << " LC_MESSAGES=" << (c.lc_messages ? c.lc_messages : "(unset)")
        << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

}  // namespace
