// What comes out of the mixer when the layer plays a wave.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/headless/headless.h"
#include "sound/sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

using sound_test::Sine;
using sound_test::ToneLevel;
using sound_test::Wave;

class SoundOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_EQ(DSInit(5), 1);
  }
  void TearDown() override { DSRelease(); }
  sound_test::ScratchDir dir;
};

// Frames from the first to the last that is not silent, in the left channel.
std::pair<int, int> Extent(const std::vector<float>& stereo) {
  int first = -1;
  int last = -1;
  for (std::size_t i = 0; i < stereo.size(); i += 2) {
    if (std::fabs(stereo[i]) > 1e-3f) {
      if (first < 0) first = static_cast<int>(i / 2);
      last = static_cast<int>(i / 2);
    }
  }
  return {first, last};
}

TEST_F(SoundOutput, A22kHzToneComesOutAt440HzForItsLength) {
  // 0.25 s at 22,050 Hz: 5,512.5 frames, so 12,000 frames at 48,000 Hz.
  dir.Write("wave/tone.wav", Wave(1, 22050, 16, Sine(1, 22050, 16, 440.0, 0.25, 0.5)));
  ASSERT_EQ(DSLoadWave(1, "wave\\tone.wav", 2), 1);
  ASSERT_EQ(DSPlay(1, 0), 1);
  const std::vector<float> out = headless::RenderAudio(24000);

  const auto [first, last] = Extent(out);
  EXPECT_LE(first, 2);
  EXPECT_NEAR(last + 1, 12000, 48);  // within a millisecond

  // Rising zero crossings over the steady middle of the tone.
  int crossings = 0;
  int first_crossing = -1;
  int last_crossing = -1;
  for (int i = 1000; i < 11000; ++i) {
    if (out[2 * (i - 1)] < 0 && out[2 * i] >= 0) {
      if (first_crossing < 0) first_crossing = i;
      last_crossing = i;
      ++crossings;
    }
  }
  const double hz = (crossings - 1) * 48000.0 / (last_crossing - first_crossing);
  EXPECT_NEAR(hz, 440.0, 0.5);
  // 9,600 frames hold exactly 88 periods, so nothing leaks between the bins.
  const std::vector<float> middle(out.begin() + 2000, out.begin() + 2000 + 2 * 9600);
  EXPECT_NEAR(ToneLevel(middle, 2, 440.0, 48000), 0.5, 0.01);
  EXPECT_LT(ToneLevel(middle, 2, 880.0, 48000), 0.001);
  // Mono sounds alike in both channels.
  for (int i = 0; i < 24000; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]);
}

TEST_F(SoundOutput, TwoOverlappingPlaysOfOneSlotAddUp) {
  dir.Write("wave/tone.wav", Wave(2, 44100, 16, Sine(2, 44100, 16, 300.0, 0.4, 0.25)));
  ASSERT_EQ(DSLoadWave(1, "wave\\tone.wav", 2), 1);
  DSPlay(1, 0);
  const std::vector<float> one = headless::RenderAudio(9700);
  DSStop(1);

  DSPlay(1, 0);
  DSPlay(1, 0);  // buffer 0 sounds: buffer 1 starts with it
  EXPECT_EQ(lpSOUND[1]->iCurrent, 1);
  const std::vector<float> two = headless::RenderAudio(4800);
  for (std::size_t i = 0; i < two.size(); ++i) ASSERT_FLOAT_EQ(two[i], 2 * one[i]) << i;

  // Half a buffer later the third play cuts buffer 0 off and starts it again.
  DSPlay(1, 0);
  EXPECT_EQ(lpSOUND[1]->iCurrent, 0);
  const std::vector<float> staggered = headless::RenderAudio(100);
  for (int i = 0; i < 200; ++i) EXPECT_NEAR(staggered[i], one[i] + one[9600 + i], 1e-6) << i;
}

}  // namespace
