// The MIDI reader: lengths, divisions, running status, tempo and metre maps, skipped chunks and
// damaged files.
#include "platform/soft/music/midi_reader.h"

#include <gtest/gtest.h>

#include "tests/music/midi_builder.h"

namespace {

using midi_test::Bytes;
using midi_test::SmfFile;
using midi_test::Track;
using soft::music::MidiMessage;
using soft::music::ReadStandardMidiFile;
using soft::music::Song;

// Builds MIDI files in memory, passes them to ReadStandardMidiFile and checks the resulting Song:
// its merged messages, length, tempo map and metre map. Times in the result count 768 ticks to a
// quarter note whatever division the file uses, and the tempo map turns these ticks into samples
// at 48000 a second. Well-formed files go through Read, while the damaged ones at the end call the
// reader directly and expect an empty optional.
Song Read(const Bytes& bytes) {
  std::optional<Song> song = ReadStandardMidiFile(bytes);
  EXPECT_TRUE(song.has_value());
  // Returning an empty Song after the recorded failure avoids dereferencing an empty optional.
  return song ? std::move(*song) : Song{};
}

TEST(MidiReader, LengthIsTheLongestTrackInMusicTime) {
  struct Case {
    std::uint16_t division;
    std::uint32_t quarter;  // file ticks of one quarter note
    MUSIC_TIME expected;
  };
  // 0xE728: 25 frames of 40 ticks, 1000 ticks a second, played at 120 bpm: a second is 2 quarters.
  const Case cases[] = {{96, 96, 4 * 768},
                        {480, 480, 4 * 768},
                        {768, 768, 4 * 768},
                        {0xE728, 500, 4 * 768},
                        {7, 7, 4 * 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.division);
    Track short_track, long_track;
    short_track.On(0, 0, 60).Off(c.quarter, 0, 60).End();
    // The note ends after two quarters and the end of track comes two later. The delay before the
    // end event counts, which gives the four quarters expected as the length.
    long_track.On(c.quarter, 1, 64).Off(c.quarter, 1, 64).End(2 * c.quarter);
    const Song song = Read(SmfFile(1, c.division, {short_track, long_track}));
    EXPECT_EQ(song.length, c.expected);
    ASSERT_EQ(song.messages.size(), 4u);
    // Two messages share tick 768, and the order of the tracks in the file decides which comes
    // first.
    EXPECT_EQ(song.messages[1].tick, 768);  // the first track's note-off, then the second's note-on
    EXPECT_EQ(song.messages[1].message, (MidiMessage{0x80, 60, 0}));
    EXPECT_EQ(song.messages[2].message, (MidiMessage{0x91, 64, 100}));
  }
}

TEST(MidiReader, DivisionsThatDoNotDivide768AreRounded) {
  Track t;
  // The second note stands at file tick 1 + 479 = 480, a whole quarter, and so falls exactly on
  // 768.
  t.On(1, 0, 60).On(479, 0, 62).End();
  const Song song = Read(SmfFile(0, 480, {t}));
  EXPECT_EQ(song.messages[0].tick, 2);  // 1.6 ticks
  EXPECT_EQ(song.messages[1].tick, 768);
}

TEST(MidiReader, RunningStatusAndEveryChannelMessage) {
  Track t;
  t.Event(0, {0x92, 60, 100})
      .Event(10, {62, 90})                     // running note-on
      .Event(10, {60, 0})                      // running note-on with velocity 0
      .Event(0, {0xFF, 0x01, 0x02, 'h', 'i'})  // a text meta keeps the running status
      .Event(0, {64, 1})
      .Event(0, {0xB2, 7, 100})
      .Event(0, {0xC2, 5})
      .Event(0, {6})  // running program change: one data byte
      .Event(0, {0xE2, 0x00, 0x40})
      .Event(0, {0xD2, 33})
      .Event(0, {0xA2, 60, 20})
      .Event(0, {0xF0, 0x03, 0x7E, 0x01, 0xF7})  // sysex skipped
      .End();
  const Song song = Read(SmfFile(0, 96, {t}));
  // Ten messages from thirteen events: the text, the sysex and the end of track leave none. A
  // note-on with velocity 0 stays a note-on, and messages with one data byte get 0 as their third.
  const std::vector<MidiMessage> expected = {
      {0x92, 60, 100}, {0x92, 62, 90}, {0x92, 60, 0},   {0x92, 64, 1}, {0xB2, 7, 100},
      {0xC2, 5, 0},    {0xC2, 6, 0},   {0xE2, 0, 0x40}, {0xD2, 33, 0}, {0xA2, 60, 20}};
  ASSERT_EQ(song.messages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(song.messages[i].message, expected[i]);
  // Ten file ticks at 96 to the quarter are 10 * 768 / 96 = 80.
  EXPECT_EQ(song.messages[1].tick, 80);
}

TEST(MidiReader, TempoChangesMapToSamples) {
  Track t;
  // The tempo changes fall at file ticks 0, 96 and 240, which are music ticks 0, 768 and 1920.
  t.Tempo(0, 500000).On(0, 0, 60).Tempo(96, 1000000).Off(96, 0, 60).Tempo(48, 250000).End(96);
  const Song song = Read(SmfFile(0, 96, {t}));
  // 120 bpm for a quarter (24000 samples), 60 bpm for a quarter and a half, then 240 bpm.
  EXPECT_EQ(song.tempo.SampleAt(768), 24000);
  EXPECT_EQ(song.tempo.SampleAt(1536), 72000);
  // Half a quarter at 60 bpm adds 24000 samples to 72000. The quarter after it, at 240 bpm, adds
  // 12000.
  EXPECT_EQ(song.tempo.SampleAt(1920), 96000);
  EXPECT_EQ(song.tempo.SampleAt(2688), 108000);
  EXPECT_EQ(song.tempo.SampleAt(1), 31);  // 31.25 samples, rounded down
  for (std::int64_t sample : {0, 1, 31, 32, 23999, 24000, 24001, 96000, 100000}) {
    SCOPED_TRACE(sample);
    // TickAtOrAfter must give the first tick that does not lie before the sample. Tick 1 is sample
    // 31 and tick 2 is sample 62, so sample 31 gives 1 and sample 32 gives 2.
    const MUSIC_TIME tick = song.tempo.TickAtOrAfter(sample);
    EXPECT_GE(song.tempo.SampleAt(tick), sample);
    // Tick 0 has no earlier tick to compare with.
    if (tick > 0) {
      EXPECT_LT(song.tempo.SampleAt(tick - 1), sample);
    }
  }
}

TEST(MidiReader, TimeSignaturesMakeTheMeasureGrid) {
  Track t;
  // The denominator is a power of two: 2 means quarters and 3 means eighths. The second signature
  // comes after 576 file ticks, or two measures of 3/4.
  t.TimeSignature(0, 3, 2).TimeSignature(3 * 96 * 2, 6, 3).End(96 * 10);
  const Song song = Read(SmfFile(0, 96, {t}));
  struct Case {
    MUSIC_TIME tick, boundary;
  };
  // 3/4 measures of 2304 until 4608, then 6/8 measures of 2304 again from there.
  for (const Case& c :
       {Case{0, 0}, Case{1, 2304}, Case{2304, 2304}, Case{2305, 4608}, Case{4609, 6912}}) {
    // A tick already on a boundary is its own answer, as with 0 and 2304; one tick later gives the
    // next measure.
    EXPECT_EQ(song.meter.NextBoundary(c.tick), c.boundary) << c.tick;
  }
  soft::music::Meter none;  // no signature: 4/4
  EXPECT_EQ(none.NextBoundary(1), 3072);
  soft::music::Meter odd;  // a signature off the 4/4 grid starts its own measures
  // Two quarters are 1536 ticks, so the measure after the one at 1000 starts at 2536. The 4/4
  // measure before it is cut short at 1000.
  odd.Set(1000, 2, 2);
  EXPECT_EQ(odd.NextBoundary(999), 1000);
  EXPECT_EQ(odd.NextBoundary(1001), 2536);
}

TEST(MidiReader, UnknownChunksAreSkippedAndAMissingEndOfTrackEndsWithTheChunk) {
  Track t;
  t.On(0, 0, 60).Off(96, 0, 60);
  Bytes file = SmfFile(0, 96, {});
  // Offset 11 is the low byte of the track count, after the 8-byte chunk head, the format and the
  // count's high byte. The unknown chunk must not be counted as that track.
  file[11] = 1;  // one track
  const Bytes junk = midi_test::Chunk("XFIH", {1, 2, 3});
  const Bytes track = midi_test::Chunk("MTrk", t.bytes());
  file.insert(file.end(), junk.begin(), junk.end());
  file.insert(file.end(), track.begin(), track.end());
  const Song song = Read(file);
  EXPECT_EQ(song.messages.size(), 2u);
  // Without an end event the length comes from the last event, at 96 file ticks.
  EXPECT_EQ(song.length, 768);
}

TEST(MidiReader, DamagedFilesAreRefused) {
  Track good;
  good.On(0, 0, 60).Off(96, 0, 60).End();
  const Bytes valid = SmfFile(0, 96, {good});
  // Proves the base file is accepted, so the refusals of its altered copies come from the
  // alterations.
  ASSERT_TRUE(ReadStandardMidiFile(valid));

  auto with_track = [](std::initializer_list<int> bytes) {
    Track t;
    t.Raw(bytes);
    return SmfFile(0, 96, {t});
  };
  Bytes track_past_end = valid;
  // The header chunk takes 14 bytes and the track's tag four, so its big-endian length occupies
  // offsets 18 to 21.
  track_past_end[21] += 1;  // the track's length, one past the file
  Bytes too_few_tracks = valid;
  too_few_tracks[9] = 1;  // format 1, so two tracks may be asked for
  too_few_tracks[11] = 2;
  Bytes format2 = valid;
  format2[9] = 2;
  Bytes short_header = valid;
  short_header[7] = 5;
  Track long_song;
  // The largest delta that four bytes can hold, 268435455. At division 1 it is multiplied by 768,
  // far beyond 32 bits.
  long_song.Event(0x0FFFFFFF, {0x90, 60, 0}).End();

  // In an SMPTE division the high byte is the negated frame rate and the low byte the ticks per
  // frame: 0xE9 is -23, not a standard rate, and 0xE700 is 25 frames of no ticks.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
      {"header cut short", Bytes(valid.begin(), valid.begin() + 10)},
      {"header size under 6", short_header},
      {"track cut short", Bytes(valid.begin(), valid.end() - 1)},
      {"track length past the end", track_past_end},
      {"fewer tracks than the header says", too_few_tracks},
      {"format 2", format2},
      {"division 0", SmfFile(0, 0, {good})},
      {"SMPTE at 23 frames", SmfFile(0, 0xE928, {good})},
      {"SMPTE with no ticks per frame", SmfFile(0, 0xE700, {good})},
      {"five-byte delta", with_track({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100})},
      {"data before any status", with_track({0, 60, 100})},
      {"message cut short", with_track({0, 0x90, 60})},
      {"status where data belongs", with_track({0, 0x90, 60, 0x90})},
      {"meta longer than its track", with_track({0, 0xFF, 0x01, 0x10, 'a'})},
      {"sysex longer than its track", with_track({0, 0xF0, 0x7F})},
      {"system common byte", with_track({0, 0xF2, 0, 0})},
      {"a song longer than music time counts", SmfFile(0, 1, {long_song})},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadStandardMidiFile(c.bytes)) << c.what;
}

}  // namespace
