// Code page 932: the game's characters, the story's byte count, replacements, and conversion from
// many threads.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Cp932, ConvertsTheCharactersTheGameUses) {
  const std::pair<const char*, std::string> cases[] = {
      {"☆", "\x81\x99"},
      {"★", "\x81\x9A"},
      {"■", "\x81\xA1"},
      {"≦", "\x81\x85"},
      {"〜", "\x81\x60"},  // wave dash and fullwidth tilde are one character here
      {"～", "\x81\x60"},
      {"－", "\x81\x7C"},
      {"：", "\x81\x46"},
      {"　", "\x81\x40"},
      {"¥", "\x5C"},
      {"\\", "\x5C"},
      {"ｻｳﾝﾄﾞ", "\xBB\xB3\xDD\xC4\xDE"},
      {"カルネオ", "\x83\x4A\x83\x8B\x83\x6C\x83\x49"},
      {"DS : %s\n", "DS : %s\n"},
      {"", ""},
  };
  for (const auto& [utf8, bytes] : cases) EXPECT_EQ(std::string(Cp932(utf8)), bytes) << utf8;
}

TEST(Cp932, TheStoryIsFiftyBytes) {
  const char* story = Cp932("私ノ名前ハ「ナディ」。「キース」よ。悪魔ヲ殲滅セヨ");
  EXPECT_EQ(std::strlen(story), 50u);
  EXPECT_EQ(std::string(story, 2), "\x8E\x84");  // 私
}

TEST(Cp932, WhatTheCodePageLacksBecomesAQuestionMark) {
  EXPECT_EQ(std::string(Cp932("a😀b")), "a?b");
  EXPECT_EQ(std::string(Cp932("x\xE3\x81")), "x?");  // cut-off sequence, no read past the end
  EXPECT_EQ(std::string(Cp932("\xFF"
                              "A")),
            "?A");
  EXPECT_EQ(Cp932(nullptr), nullptr);
}

TEST(Cp932, SameLiteralSameBytesAndAReusedBufferIsConvertedAfresh) {
  const char* first = Cp932("☆OK");
  EXPECT_EQ(Cp932("☆OK"), first);  // kept for the program's life
  char buffer[16];
  std::strcpy(buffer, "★");
  const char* star = Cp932(buffer);
  std::strcpy(buffer, "■");
  EXPECT_EQ(std::string(Cp932(buffer)), "\x81\xA1");
  EXPECT_EQ(std::string(star), "\x81\x9A");  // an earlier answer stays valid
}

TEST(Cp932, ConvertsFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (std::size_t t = 0; t < results.size(); ++t)
    threads.emplace_back([&results, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string text = "☆" + std::to_string(i % 20);
        results[t] = Cp932(text.c_str());
      }
    });
  for (auto& thread : threads) thread.join();
  for (const std::string& r : results)
    EXPECT_EQ(r,
              "\x81\x99"
              "19");
}

TEST(Cp932ToUtf8, RoundTripsAndReplacesBadBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x81\x99\x81\x9A", "☆★"},
      {"\xBB\xB3\xDD\xC4\xDE", "ｻｳﾝﾄﾞ"},
      {"abc\n", "abc\n"},
      {"a\x81", "a\xEF\xBF\xBD"},  // lead byte without its trail
      {"\xFF"
       "b",
       "\xEF\xBF\xBD"
       "b"},  // not a character of the code page
      {std::string("x\0y", 3), std::string("x\0y", 3)},
      {"", ""},
  };
  for (const auto& [cp932, utf8] : cases) EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
  EXPECT_EQ(Cp932ToUtf8(Cp932("私ノ名前ハ「ナディ」。")), "私ノ名前ハ「ナディ」。");
}

}  // namespace
