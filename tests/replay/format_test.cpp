// The replay file: what the reader takes, what it refuses (naming the line), and that what the
// recorder writes reads back the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/keys.h"
#include "platform/replay/replay.h"
#include "tests/support/temp_dir.h"

namespace replay {
namespace {

// These tests pin down the replay text format from both sides: what Parse accepts and stores,
// which message it gives for damaged input, what Load refuses to read from disk, and whether the
// recorder's line builders produce text that Parse takes back. Parse reports failure through an
// empty result plus an error string that starts with a line number, while Load's errors name the
// path instead. Key, clock, sleep, read and window records land in an ordered list; digests and
// the end frame are kept apart from it.
constexpr char kHeader[] = "karuneo-replay 1 start 978307200\n";

// The text deliberately mixes a leading comment, a blank line, a CRLF ending, trailing spaces and
// a leading tab, so each of these has to be tolerated without shifting the line count or changing
// a record.
TEST(ReplayFormatTest, ReadsEveryRecordWithCommentsBlankLinesAndCrlf) {
  const std::string text = std::string("# made by hand\n") + kHeader +
                           "\n"
                           "0 activate\r\n"
                           "2 down Enter\n"
                           "3 up Enter   \n"
                           "3 read velno.dat \"00042\\n\"\n"
                           "3 read velno2.dat none\n"
                           "3 sleep 2000\n"
                           "\t60   time 978307203\n"
                           "60 time 978307204 2\n"
                           "60 digest 0123456789ABCDEF\n"
                           "61 deactivate\n"
                           "62 close\n"
                           "62 end\n"
                           "# after the end, only comments\n";
  std::string error;
  const auto replay = Parse(text, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->start_seconds, 978307200);
  // Twelve lines carry a frame number, but the digest and the end are stored outside the list,
  // which leaves ten. This is an ASSERT because the checks below index up to r[9].
  ASSERT_EQ(replay->records.size(), 10u);
  const auto& r = replay->records;
  EXPECT_EQ(r[0].kind, Kind::kActivate);
  EXPECT_EQ(r[1].kind, Kind::kKeyDown);
  EXPECT_EQ(r[1].virtual_key, VK_RETURN);
  EXPECT_EQ(r[1].frame, 2);
  EXPECT_EQ(r[2].kind, Kind::kKeyUp);
  EXPECT_EQ(r[3].name, "velno.dat");
  // The file holds a backslash followed by the letter n between the quotes; Parse turns that pair
  // into one newline byte.
  EXPECT_EQ(r[3].bytes, std::optional<std::string>("00042\n"));
  // The word none means the game found no such file, which is kept as an absent value and not as
  // empty contents.
  EXPECT_FALSE(r[4].bytes);
  EXPECT_EQ(r[5].milliseconds, 2000u);
  EXPECT_EQ(r[6].seconds, 978307203);
  // A time record without a second number is reading 0 of its frame; the next one writes its 2
  // explicitly.
  EXPECT_EQ(r[6].reading, 0);
  EXPECT_EQ(r[7].reading, 2);
  // Lines are counted in the file, not among records: comment 1, header 2, blank 3, then activate
  // is 4 and the second time record is 11. Skipped lines must still count, or error messages would
  // point at the wrong place.
  EXPECT_EQ(r[7].line, 11);
  EXPECT_EQ(r[8].kind, Kind::kDeactivate);
  EXPECT_EQ(r[9].kind, Kind::kClose);
  // The digits in the text are upper case, so this also checks that hexadecimal is read in either
  // case.
  EXPECT_EQ(replay->digests.at(60), 0x0123456789abcdefull);
  EXPECT_EQ(replay->end_frame, 62);
}

TEST(ReplayFormatTest, AFileWithoutItsEndIsPlayableToItsLastRecord) {
  std::string error;
  const auto replay =
      Parse(std::string(kHeader) + "5 down Q\n120 digest 0000000000000001\n", error);
  ASSERT_TRUE(replay) << error;
  EXPECT_FALSE(replay->end_frame);
  // The last frame comes from the digest at 120, not from the key at 5, so a digest extends the
  // playable length although it is not in the record list.
  EXPECT_EQ(replay->last_frame, 120);
}

TEST(ReplayFormatTest, DamagedFilesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "1: not a karuneo replay (the file is empty)"},
      {"# nothing\n", "2: not a karuneo replay (the file is empty)"},
      {"karuneo-replay 1 start 5", "1: the line has no end (the file is cut short)"},
      {"RIFF\n", "1: not a karuneo replay (expected 'karuneo-replay 1 start SECONDS')"},
      {"karuneo-replay 2 start 5\n",
       "1: replay format version '2' is not one this program plays (it plays version 1)"},
      {"karuneo-replay x start 5\n",
       "1: replay format version 'x' is not one this program plays (it plays version 1)"},
      {"karuneo-replay 1 start 5x\n", "1: bad calendar seconds '5x'"},
      {"karuneo-replay 1 start 5\n10 down Q\n10 up",
       "3: the line has no end (the file is cut short)"},
      {"karuneo-replay 1 start 5\n10 down Q\n60 digest 01234567",
       "3: the line has no end (the file is cut short)"},
      {"karuneo-replay 1 start 5\n10 jump Q\n", "2: unknown record 'jump'"},
      {"karuneo-replay 1 start 5\n10 down Shift\n",
       "2: unknown key 'Shift' (one of Q E Z C Space Tab Enter Up Down Esc)"},
      {"karuneo-replay 1 start 5\n10 down\n", "2: expected 'F down KEY' or 'F up KEY'"},
      {"karuneo-replay 1 start 5\n-1 down Q\n", "2: bad frame number '-1'"},
      {"karuneo-replay 1 start 5\n+1 down Q\n", "2: bad frame number '+1'"},
      {"karuneo-replay 1 start 5\n10\n", "2: expected 'FRAME RECORD ...'"},
      {"karuneo-replay 1 start 5\n10 down Q\n9 up Q\n", "3: frame 9 comes after frame 10"},
      {"karuneo-replay 1 start 5\n10 time 7 2\n10 time 8 1\n",
       "3: clock reading 1 of frame 10 does not come after reading 2"},
      {"karuneo-replay 1 start 5\n10 time 9999999999999999\n",
       "2: bad calendar seconds '9999999999999999'"},
      {"karuneo-replay 1 start 5\n10 sleep -5\n", "2: bad milliseconds '-5'"},
      {"karuneo-replay 1 start 5\n10 sleep 4294967296\n", "2: bad milliseconds '4294967296'"},
      {"karuneo-replay 1 start 5\n10 close now\n", "2: expected 'F close'"},
      {"karuneo-replay 1 start 5\n60 digest 0123\n",
       "2: expected 'F digest' and 16 hexadecimal digits"},
      {"karuneo-replay 1 start 5\n60 digest 0123456789abcdeg\n",
       "2: expected 'F digest' and 16 hexadecimal digits"},
      {"karuneo-replay 1 start 5\n60 digest 0000000000000000\n60 digest 0000000000000000\n",
       "3: a second digest for frame 60"},
      {"karuneo-replay 1 start 5\n10 end\n11 down Q\n", "3: a record after the end"},
      {"karuneo-replay 1 start 5\n5184000 down Q\n5184001 end\n",
       "3: frame 5184001 is past a day of play (frame 5184000)"},
      {"karuneo-replay 1 start 5\n2147483647 down Q\n",
       "2: frame 2147483647 is past a day of play (frame 5184000)"},
      {"karuneo-replay 1 start 5\n1 time 1073741828\n2 time 1073741829\n",
       "3: clock reading 1073741829 is more than 1073741823 seconds from the start (5)"},
      {"karuneo-replay 1 start 5\n1 time -1073741819\n",
       "2: clock reading -1073741819 is more than 1073741823 seconds from the start (5)"},
      {"karuneo-replay 1 start 978307200\n100 time 4398046511104\n",
       "2: clock reading 4398046511104 is more than 1073741823 seconds from the start "
       "(978307200)"},
      {"karuneo-replay 1 start 5\n10 end now\n", "2: expected 'F end'"},
      {"karuneo-replay 1 start 5\n3 read ../etc/passwd none\n", "2: bad file name '../etc/passwd'"},
      {"karuneo-replay 1 start 5\n3 read velno.dat \"00042\n",
       "2: bad file contents (a quoted string or 'none')"},
      {"karuneo-replay 1 start 5\n3 read velno.dat \"a\\q\"\n",
       "2: bad file contents (a quoted string or 'none')"},
      {"karuneo-replay 1 start 5\n3 read velno.dat \"\\x4\"\n",
       "2: bad file contents (a quoted string or 'none')"},
      {"karuneo-replay 1 start 5\n3 read velno.dat \"a\"b\"\n",
       "2: bad file contents (a quoted string or 'none')"},
      {"karuneo-replay 1 start 5\n3 read velno.dat\n",
       "2: expected 'F read NAME \"BYTES\"' or 'F read NAME none'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(Parse(c.text, error));
    // The whole message is compared, line number included, so rewording an error in the parser
    // means changing the table too.
    EXPECT_EQ(error, c.error);
  }
}

// Only a regular file of a bounded size is read: a device never ends, a FIFO blocks its open.
TEST(ReplayFormatTest, LoadReadsOnlyABoundedRegularFile) {
  const test_support::TempDir scratch("karuneo-load");
  ASSERT_TRUE(scratch.ok());
  const std::string dir = scratch.string();
  // Nothing ever opens the other end of this FIFO, so a Load that opened it for plain blocking
  // reading would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir + "/folder");
  {
    std::ofstream big(dir + "/big.replay", std::ios::binary);
    // A valid header makes the size the only thing wrong with the file.
    big << kHeader;
  }
  // One byte over the limit is the smallest size that must be refused. Growing the file this way
  // avoids writing all those bytes.
  std::filesystem::resize_file(dir + "/big.replay", kMaxReplayBytes + 1);  // sparse
  const struct {
    std::string path, error;
  } cases[] = {
      {"/dev/zero", "cannot read the replay '/dev/zero': not a regular file"},
      {dir + "/fifo", "cannot read the replay '" + dir + "/fifo': not a regular file"},
      {dir + "/folder", "cannot read the replay '" + dir + "/folder': it is a folder"},
      {dir + "/big.replay", "cannot read the replay '" + dir +
                                "/big.replay': larger than 64 MiB, more than a day of play"},
      {dir + "/missing", "cannot read the replay '" + dir + "/missing': No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(Load(c.path, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReplayFormatTest, WhatTheRecorderWritesReadsBack) {
  std::string bytes;
  // Every byte value goes in, including NUL, newline and carriage return, which would break a
  // line-based format if written raw. The counter is an int because a char could not reach 256.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // A quote and a backslash in mid-string check that neither ends the quoted text early nor
  // swallows what follows.
  bytes += "\" \\ end";
  platform::Event close{platform::EventKind::kClose};
  // Only the kind is given, so the remaining members take their defaults; EventLine turns this
  // into a deactivate record, as the check on records[3] shows.
  platform::Event lost{platform::EventKind::kActivate};
  // The order matters, since Parse refuses frames that go backwards, clock readings that do not
  // increase within a frame, and records after the end. The values probe edges: a negative start
  // and clock, a skipped reading number, the largest 32-bit sleep, and a digest with its top bit
  // set.
  const std::string lines[] = {
      HeaderLine(-5),
      KeyLine(0, 'Z', true),
      KeyLine(0, VK_SPACE, false),
      EventLine(1, close),
      EventLine(1, lost),
      TimeLine(7, -4, 0),
      TimeLine(7, -3, 3),
      SleepLine(7, 4294967295u),
      ReadLine(8, "velno.dat", bytes),
      ReadLine(8, "velno2.dat", std::nullopt),
      ReadLine(8, "velno2.dat", std::string()),
      DigestLine(60, 0xfedcba9876543210ull),
      EndLine(61),
  };
  std::string text;
  // The builders return lines without a newline, so it is added here; Parse treats a last line
  // without one as a file cut short.
  for (const std::string& line : lines) text += line + "\n";
  std::string error;
  const auto replay = Parse(text, error);
  ASSERT_TRUE(replay) << error << "\n" << text;
  EXPECT_EQ(replay->start_seconds, -5);
  ASSERT_EQ(replay->records.size(), 10u);
  EXPECT_EQ(replay->records[0].virtual_key, 'Z');
  EXPECT_EQ(replay->records[1].kind, Kind::kKeyUp);
  EXPECT_EQ(replay->records[3].kind, Kind::kDeactivate);
  EXPECT_EQ(replay->records[4].seconds, -4);
  EXPECT_EQ(replay->records[5].reading, 3);
  EXPECT_EQ(replay->records[6].milliseconds, 4294967295u);
  EXPECT_EQ(replay->records[7].bytes, std::optional<std::string>(bytes));
  // Records 8 and 9 differ only in no file against an empty file. The two must stay distinct
  // through writing and reading, because a playback hands the game what the recording saw.
  EXPECT_FALSE(replay->records[8].bytes);
  EXPECT_EQ(replay->records[9].bytes, std::optional<std::string>(""));
  EXPECT_EQ(replay->digests.at(60), 0xfedcba9876543210ull);
  EXPECT_EQ(replay->end_frame, 61);
  // Keys the game never reads are not written at all.
  EXPECT_EQ(KeyLine(3, 'A', true), "");
}

}  // namespace
}  // namespace replay
