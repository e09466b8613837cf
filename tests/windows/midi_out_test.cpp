// The MIDI output path against a recording device: the music port's sequencer driving the MIDI
// output as Windows' synthesiser is driven, a short piece's messages in order at their frames, a
// stop at the next measure, and the player's music volume as the channels' volumes.
#include "platform/host/windows/midi_out.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/soft/mixer.h"
#include "platform/soft/music/midi_reader.h"
#include "platform/soft/music/port.h"
#include "tests/music/midi_builder.h"

namespace {

using midi_test::SmfFile;
using midi_test::Track;
using soft::music::MidiMessage;

struct Sent {
  std::int64_t frame;
  std::uint32_t message;
  bool operator==(const Sent&) const = default;
};

class RecordingDevice final : public host::MidiOutDevice {
 public:
  explicit RecordingDevice(std::vector<Sent>& log) : log_(log) {}
  void Short(std::int64_t frame, std::uint32_t message) override {
    log_.push_back({frame, message});
  }

 private:
  std::vector<Sent>& log_;
};

std::shared_ptr<const soft::music::Song> Load(const midi_test::Bytes& bytes) {
  std::optional<soft::music::Song> song = soft::music::ReadStandardMidiFile(bytes);
  EXPECT_TRUE(song);
  return std::make_shared<const soft::music::Song>(song ? std::move(*song) : soft::music::Song{});
}

constexpr std::uint32_t Pack(int status, int data1, int data2) {
  return static_cast<std::uint32_t>(status | data1 << 8 | data2 << 16);
}

TEST(MidiOut, PacksAsTheShortMessageCallTakesThem) {
  EXPECT_EQ(host::PackShortMessage(0x93, 60, 100), Pack(0x93, 60, 100));
  EXPECT_EQ(host::PackShortMessage(0xB0, 7, 127), Pack(0xB0, 7, 127));
  // One data byte: the second is sent as zero whatever it held.
  EXPECT_EQ(host::PackShortMessage(0xC2, 19, 55), Pack(0xC2, 19, 0));
  EXPECT_EQ(host::PackShortMessage(0xD0, 64, 1), Pack(0xD0, 64, 0));
  EXPECT_EQ(host::PackShortMessage(0xE0, 0, 64), Pack(0xE0, 0, 64));
}

// Runs the port for `frames` frames in audio blocks of 512; the MIDI output adds no sound.
void Play(soft::music::MusicPort& port, std::int64_t frames) {
  std::vector<float> block(512 * 2, 0.0f);
  for (std::int64_t done = 0; done < frames; done += 512) {
    port.RenderAdd(block.data(), 512);
    for (float sample : block) ASSERT_EQ(sample, 0.0f);
  }
}

TEST(MidiOut, APieceGoesOutInOrderAtItsFramesAndStopsAtTheNextMeasure) {
  // 4/4 at 120 bpm, division 96: a quarter is 24,000 frames, a measure 96,000. A controller, a
  // program, then a note on every beat of two measures, looped.
  Track t;
  t.TimeSignature(0, 4, 2).Event(0, {0xB0, 7, 100}).Event(0, {0xC0, 5});
  for (int beat = 0; beat < 8; ++beat)
    t.On(0, 0, 60 + beat).Off(48, 0, 60 + beat).Event(48, {0xB0, 11, 90});
  t.End();
  std::vector<Sent> log;
  soft::music::MusicPort port(
      std::make_unique<host::MidiOutSynth>(std::make_unique<RecordingDevice>(log)));
  soft::music::PlayRequest request;
  request.song = Load(SmfFile(0, 96, {t}));
  request.loop_end = request.song->length;
  request.repeats = soft::music::kRepeatForever;
  port.Play(std::move(request));
  Play(port, 100352);  // into the second measure: 196 blocks
  port.Stop(/*at_measure=*/true);
  Play(port, 300000);

  // Before the stop: the controller and program at 0, then per beat on, off half a beat later,
  // expression on the next beat.
  std::vector<Sent> expected = {{0, Pack(0xB0, 7, 100)}, {0, Pack(0xC0, 5, 0)}};
  for (int beat = 0; beat < 8; ++beat) {
    const std::int64_t at = beat * 24000;
    if (at >= 192000) break;
    expected.push_back({at, Pack(0x90, 60 + beat, 100)});
    expected.push_back({at + 12000, Pack(0x80, 60 + beat, 0)});
    if (at + 24000 < 192000) expected.push_back({at + 24000, Pack(0xB0, 11, 90)});
  }
  // The stop at the boundary after frame 100,352 (192,000): sustain off and all notes off on
  // every channel, and nothing after it.
  const std::size_t played = expected.size();
  ASSERT_GE(log.size(), played + 32);
  EXPECT_EQ(std::vector<Sent>(log.begin(), log.begin() + static_cast<long>(played)), expected);
  for (int channel = 0; channel < 16; ++channel) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(log[played + 2 * channel], (Sent{192000, Pack(0xB0 | channel, 64, 0)}));
    EXPECT_EQ(log[played + 2 * channel + 1], (Sent{192000, Pack(0xB0 | channel, 123, 0)}));
  }
  EXPECT_EQ(log.size(), played + 32);
}

// General MIDI hears a channel's volume as its square, so each volume times the square root of
// the mixer's gain is the mixer's level curve: 50 % (-12 dB) halves every volume.
TEST(MidiOut, TheMusicVolumeGoesOutAsTheChannelsVolumes) {
  std::vector<Sent> log;
  host::MidiOutSynth synth(std::make_unique<RecordingDevice>(log));
  // At full volume nothing is added, and the music's own volume goes out as it is.
  synth.SetGain(1.0f);
  synth.Send(0xB3, 7, 80);
  EXPECT_EQ(log, (std::vector<Sent>{{0, Pack(0xB3, 7, 80)}}));
  log.clear();
  synth.RenderAdd(nullptr, 512);
  synth.SetGain(soft::VolumeGain(50));
  ASSERT_EQ(log.size(), 16u);
  for (int channel = 0; channel < 16; ++channel)
    EXPECT_EQ(log[channel], (Sent{512, Pack(0xB0 | channel, 7, channel == 3 ? 40 : 50)})) << channel;
  log.clear();
  // The music's later volumes are scaled; its other messages pass as they are.
  synth.Send(0xB5, 7, 127);
  synth.Send(0xB5, 11, 90);
  synth.Send(0x95, 60, 100);
  EXPECT_EQ(log, (std::vector<Sent>{{512, Pack(0xB5, 7, 64)},
                                    {512, Pack(0xB5, 11, 90)},
                                    {512, Pack(0x95, 60, 100)}}));
  log.clear();
  // 0 is silence on every channel; back at 100 each channel has the music's own volume again.
  synth.SetGain(soft::VolumeGain(0));
  ASSERT_EQ(log.size(), 16u);
  for (const Sent& sent : log) EXPECT_EQ(sent.message >> 8, 7u) << std::hex << sent.message;
  log.clear();
  synth.SetGain(soft::VolumeGain(100));
  ASSERT_EQ(log.size(), 16u);
  for (int channel = 0; channel < 16; ++channel) {
    const int volume = channel == 3 ? 80 : channel == 5 ? 127 : 100;
    EXPECT_EQ(log[channel], (Sent{512, Pack(0xB0 | channel, 7, volume)})) << channel;
  }
}

// The mixer's music gain reaches the MIDI output through the music port: set before the port is
// attached (as --music-volume is) and changed after.
TEST(MidiOut, TheMixersMusicGainReachesTheOutput) {
  std::vector<Sent> log;
  soft::Mixer& mixer = soft::Mixer::Instance();
  mixer.SetGain(soft::SourceKind::kMusic, soft::VolumeGain(25));
  soft::music::MusicPort port(
      std::make_unique<host::MidiOutSynth>(std::make_unique<RecordingDevice>(log)));
  mixer.Attach(&port, soft::SourceKind::kMusic);
  ASSERT_EQ(log.size(), 16u);
  EXPECT_EQ(log[0], (Sent{0, Pack(0xB0, 7, 25)}));
  log.clear();
  mixer.SetGain(soft::SourceKind::kSound, 0.0f);  // the sound effects' gain is not the music's
  EXPECT_TRUE(log.empty());
  mixer.SetGain(soft::SourceKind::kMusic, 1.0f);
  ASSERT_EQ(log.size(), 16u);
  EXPECT_EQ(log[15], (Sent{0, Pack(0xBF, 7, 100)}));
  mixer.Detach(&port);
  mixer.SetGain(soft::SourceKind::kSound, 1.0f);
}

}  // namespace
