// The sequencer: messages on their samples through tempo changes, loops and repeats, the stops now
// and at the measure.
#include "platform/soft/music/sequencer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/soft/music/midi_reader.h"
#include "tests/music/midi_builder.h"

namespace {

using midi_test::SmfFile;
using midi_test::Track;
using soft::music::MidiMessage;
using soft::music::PlayRequest;
using soft::music::Sequencer;
using soft::music::Song;

struct Sent {
  std::int64_t frame;
  MidiMessage message;
};

// Records every message with its absolute frame.
class Recorder final : public soft::music::MidiSink {
 public:
  void At(int frame, const MidiMessage& message) override {
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, block_);
    sent.push_back({start_ + frame, message});
  }
  // Advances the sequencer in blocks of `block` frames up to `frames` frames from now.
  void Run(Sequencer& sequencer, std::int64_t frames, int block = 800) {
    const std::int64_t end = start_ + frames;
    while (start_ < end) {
      block_ = static_cast<int>(std::min<std::int64_t>(block, end - start_));
      sequencer.Advance(block_, *this);
      start_ += block_;
    }
  }
  std::vector<std::int64_t> NoteOnFrames() const {
    std::vector<std::int64_t> out;
    for (const Sent& s : sent)
      if ((s.message.status & 0xF0) == 0x90 && s.message.data2 > 0) out.push_back(s.frame);
    return out;
  }
  // Frames at which all 16 channels got sustain off and all notes off.
  std::vector<std::int64_t> AllOffFrames() const {
    std::vector<std::int64_t> out;
    int run = 0;
    for (const Sent& s : sent) {
      const int channel = s.message.status & 0x0F;
      const bool expected_cc = run % 2 == 0 ? s.message.data1 == 64 : s.message.data1 == 123;
      if ((s.message.status & 0xF0) == 0xB0 && channel == run / 2 && expected_cc &&
          s.message.data2 == 0) {
        if (++run == 32) {
          out.push_back(s.frame);
          run = 0;
        }
      } else {
        run = 0;
      }
    }
    return out;
  }
  std::int64_t now() const { return start_; }

  std::vector<Sent> sent;

 private:
  std::int64_t start_ = 0;
  int block_ = 0;
};

std::shared_ptr<const Song> Load(const midi_test::Bytes& bytes) {
  std::optional<Song> song = soft::music::ReadStandardMidiFile(bytes);
  EXPECT_TRUE(song);
  return std::make_shared<const Song>(song ? std::move(*song) : Song{});
}

PlayRequest WholeLoop(std::shared_ptr<const Song> song, std::uint32_t repeats) {
  const MUSIC_TIME length = song->length;
  return PlayRequest{std::move(song), 0, 0, length, repeats};
}

TEST(Sequencer, MessagesFallOnTheirSampleThroughTempoChanges) {
  // 120 bpm, then 60 bpm from the second beat, then 200 bpm (300000 us) from the fourth.
  Track t;
  t.On(0, 0, 60)
      .Tempo(96, 1000000)
      .On(0, 0, 61)
      .On(96, 0, 62)
      .Tempo(96, 300000)
      .On(0, 0, 63)
      .On(1, 0, 64)
      .End(1);
  for (int block : {800, 333, 1, 48000}) {
    SCOPED_TRACE(block);
    Sequencer sequencer;
    Recorder rec;
    sequencer.Play({Load(SmfFile(0, 96, {t})), 0, 0, 0, 0}, rec);
    rec.Run(sequencer, 200000, block);
    // Beat 1 at 24000, beat 2 at 24000 + 48000, beat 3 at 120000, then 1/96 beat at 200 bpm:
    // 300000 * 8 / 16000 = 150 samples.
    EXPECT_EQ(rec.NoteOnFrames(), (std::vector<std::int64_t>{0, 24000, 72000, 120000, 120150}));
    EXPECT_EQ(rec.AllOffFrames(), (std::vector<std::int64_t>{120300}));  // the end of the song
    EXPECT_FALSE(sequencer.playing());
  }
}

TEST(Sequencer, A100RepeatLoopPlays101PassesThenIsSilent) {
  // One quarter at 1200 bpm: a pass is 2400 samples.
  Track t;
  t.Tempo(0, 50000).On(0, 0, 60).Off(96, 0, 60).End();
  auto song = Load(SmfFile(0, 96, {t}));
  Sequencer sequencer;
  Recorder rec;
  sequencer.Play(WholeLoop(song, 100), rec);
  rec.Run(sequencer, 2400 * 120);
  const std::vector<std::int64_t> ons = rec.NoteOnFrames();
  ASSERT_EQ(ons.size(), 101u);
  for (std::size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i], 2400 * std::int64_t(i));
  // Each note-off at the loop's end still sounds before the next pass.
  int offs = 0;
  for (const Sent& s : rec.sent) offs += s.message.status == 0x80;
  EXPECT_EQ(offs, 101);
  EXPECT_EQ(rec.AllOffFrames(), (std::vector<std::int64_t>{2400 * 101}));
  EXPECT_EQ(rec.sent.back().frame, 2400 * 101);
  EXPECT_FALSE(sequencer.playing());
}

TEST(Sequencer, StopAtMeasureWaitsForTheNextBoundary) {
  struct Case {
    int numerator;
    std::int64_t stop_after;  // frames played before the stop is asked for
    std::int64_t expected;    // frame of the stop
  };
  // At 120 bpm a quarter is 24000 samples: a 4/4 measure 96000, a 3/4 measure 72000.
  const Case cases[] = {{4, 24000, 96000}, {4, 96000, 96000},  {4, 96001, 192000},
                        {3, 24000, 72000}, {3, 72800, 144000}, {4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.numerator << "/4 after " << c.stop_after);
    Track t;
    t.TimeSignature(0, c.numerator, 2);
    for (int beat = 0; beat < 4 * c.numerator; ++beat) t.On(0, 0, 60).Off(96, 0, 60);
    t.End();
    Sequencer sequencer;
    Recorder rec;
    sequencer.Play(WholeLoop(Load(SmfFile(0, 96, {t})), 100), rec);
    rec.Run(sequencer, c.stop_after);
    sequencer.StopAtMeasure(rec);
    rec.Run(sequencer, 400000);
    EXPECT_EQ(rec.AllOffFrames(), (std::vector<std::int64_t>{c.expected}));
    EXPECT_EQ(rec.sent.back().frame, c.expected);  // nothing after the stop
    const std::vector<std::int64_t> ons = rec.NoteOnFrames();
    EXPECT_EQ(static_cast<std::int64_t>(ons.size()), (c.expected + 23999) / 24000);
  }
}

TEST(Sequencer, StopAtMeasureComesAtTheLoopEndWhenThatIsSooner) {
  // Five beats of 4/4: the loop ends a beat into the second measure.
  Track t;
  for (int beat = 0; beat < 5; ++beat) t.On(0, 0, 60).Off(96, 0, 60);
  t.End();
  Sequencer sequencer;
  Recorder rec;
  sequencer.Play(WholeLoop(Load(SmfFile(0, 96, {t})), 100), rec);
  rec.Run(sequencer, 100000);
  sequencer.StopAtMeasure(rec);
  rec.Run(sequencer, 200000);
  EXPECT_EQ(rec.AllOffFrames(), (std::vector<std::int64_t>{120000}));
}

TEST(Sequencer, AStopNowAndAReplacementSilenceAtOnce) {
  Track t;
  t.On(0, 0, 60).On(96, 0, 62).End(96 * 8);
  auto song = Load(SmfFile(0, 96, {t}));
  Sequencer sequencer;
  Recorder rec;
  sequencer.Play(WholeLoop(song, 100), rec);
  rec.Run(sequencer, 30000);
  sequencer.Play(WholeLoop(song, 100), rec);  // in place of the playing one, from its start
  rec.Run(sequencer, 30000);
  sequencer.StopNow(rec);
  rec.Run(sequencer, 400000);
  EXPECT_EQ(rec.NoteOnFrames(), (std::vector<std::int64_t>{0, 24000, 30000, 54000}));
  EXPECT_EQ(rec.AllOffFrames(), (std::vector<std::int64_t>{30000, 60000}));
  // The replacement's silence comes before its first note.
  EXPECT_EQ(rec.sent[2 + 32].message, (MidiMessage{0x90, 60, 100}));
  EXPECT_EQ(rec.sent.back().frame, 60000);
}

TEST(Sequencer, EmptyAndTinyLoopsEnd) {
  struct Case {
    const char* what;
    std::uint32_t end_delta;
    std::uint32_t repeats;
    std::int64_t expected_end;
  };
  // A song of length 0 is over at once; a loop of one tick at the fastest tempo still takes a
  // frame per pass, so even "for ever" cannot stall the audio thread.
  const Case cases[] = {{"empty", 0, 0, 1}, {"one tick", 1, 100, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Track t;
    t.Tempo(0, 1).End(c.end_delta);
    Sequencer sequencer;
    Recorder rec;
    sequencer.Play(WholeLoop(Load(SmfFile(0, 768, {t})), c.repeats), rec);
    rec.Run(sequencer, 1000);
    EXPECT_EQ(rec.AllOffFrames(), (std::vector<std::int64_t>{c.expected_end}));
  }
  Track t;
  t.Tempo(0, 1).End(1);
  Sequencer sequencer;
  Recorder rec;
  sequencer.Play(WholeLoop(Load(SmfFile(0, 768, {t})), soft::music::kRepeatForever), rec);
  rec.Run(sequencer, 48000);
  EXPECT_TRUE(sequencer.playing());
}

TEST(Sequencer, AStartPointAndAnInnerLoop) {
  // Beats 0..3; start at beat 1, loop beats 2..3 twice, then on to the end.
  Track t;
  for (int beat = 0; beat < 4; ++beat) t.On(0, 0, 60 + beat).Off(96, 0, 60 + beat);
  t.End();
  Sequencer sequencer;
  Recorder rec;
  sequencer.Play({Load(SmfFile(0, 96, {t})), 768, 1536, 2304, 2}, rec);
  rec.Run(sequencer, 400000);
  std::vector<int> keys;
  for (const Sent& s : rec.sent)
    if (s.message.status == 0x90) keys.push_back(s.message.data1);
  EXPECT_EQ(keys, (std::vector<int>{61, 62, 62, 62, 63}));
  EXPECT_EQ(rec.NoteOnFrames().back(), 24000 * 4);
}

}  // namespace
