#include "platform/soft/music/wide_text.h"

#include <gtest/gtest.h>

#include "platform/music.h"

namespace {

using soft::music::Utf16ToUtf8;
using soft::music::Utf8ToUtf16;

TEST(WideText, NamesRoundTripAndBrokenTextIsCaught) {
  const std::string names[] = {"midi/title.mid", "/home/user/音楽/ゲーム", "\xF0\x9F\x8E\xB5.mid",
                               ""};
  for (const std::string& name : names) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(name)), name) << name;
  // A lone surrogate names no host file.
  EXPECT_FALSE(Utf16ToUtf8(u"a\xD800"));
  EXPECT_FALSE(Utf16ToUtf8(u"\xDC00z"));
  // Bytes that are not UTF-8 (cut, overlong, surrogate, past Unicode) become U+FFFD each.
  const struct {
    std::string bytes;
    std::u16string expected;
  } cases[] = {{"a\xE3\x81", u"a\uFFFD\uFFFD"},
               {"\xC0\xAF", u"\uFFFD\uFFFD"},
               {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
               {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
               {"\xFF", u"\uFFFD"}};
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected);
}

TEST(WideText, MultiByteToWideCharCountsTheTerminatorAndRespectsTheBuffer) {
  WCHAR out[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "音楽", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "音楽", -1, out, 4), 3);
  EXPECT_EQ(std::u16string(out), u"音楽");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "abcd", -1, out, 4), 0);  // no room
  EXPECT_EQ(out[3], u'x');
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "ab", 1, out, 4), 1);
}

}  // namespace
