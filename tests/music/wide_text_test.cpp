// Wide file names: any host name's bytes round-trip, and MultiByteToWideChar's counts and bounds.
#include "platform/soft/music/wide_text.h"

#include <gtest/gtest.h>

#include "platform/music.h"

namespace {

using soft::music::HostBytesToUtf16;
using soft::music::Utf16ToHostBytes;

TEST(WideText, AnyHostNameRoundTripsAndBrokenWideTextIsCaught) {
  // UTF-8 names, and bytes that are not UTF-8: Latin-1 "été", cut, overlong, an encoded
  // surrogate, past Unicode, a lone 0xFF.
  const std::string names[] = {"midi/title.mid",
                               "/home/user/音楽/ゲーム",
                               "\xF0\x9F\x8E\xB5.mid",
                               "",
                               "/tmp/\xE9t\xE9/midi",
                               "a\xE3\x81",
                               "\xC0\xAF",
                               "\xED\xA0\x80",
                               "\xF4\x90\x80\x80",
                               "\xFF"};
  for (const std::string& name : names)
    EXPECT_EQ(Utf16ToHostBytes(HostBytesToUtf16(name)), name) << name;
  // Each byte that is not UTF-8 travels as U+DC80 + byte; UTF-8 stays a character.
  EXPECT_EQ(HostBytesToUtf16("\xE9t\xE9"), u"\xDCE9t\xDCE9");
  EXPECT_EQ(HostBytesToUtf16("a\xE3\x81"), u"a\xDCE3\xDC81");
  EXPECT_EQ(HostBytesToUtf16("\xC3\xA9"), u"\u00E9");
  // Any other lone surrogate names no host file.
  EXPECT_FALSE(Utf16ToHostBytes(u"a\xD800"));
  EXPECT_FALSE(Utf16ToHostBytes(u"\xDC00z"));
  EXPECT_FALSE(Utf16ToHostBytes(u"\xDC7F"));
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
