// The mixer's limiter, its volume curve and its gains by kind of source.
#include "platform/soft/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/headless/headless.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Limiter, QuietSamplesPassBitForBit) {
  const float below_knee = std::nextafter(soft::kLimitKnee, 0.0f);
  for (float v : {0.0f, -0.0f, 1e-40f, -1e-30f, 0.01f, -0.25f, 0.3333f, below_knee, -below_knee}) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(SameBits(soft::Limit(v), v));
  }
  // And every step of a fine sweep up to the knee.
  for (int i = 0; i < 100000; ++i) {
    const float v = soft::kLimitKnee * static_cast<float>(i) / 100000.0f;
    ASSERT_TRUE(SameBits(soft::Limit(v), v)) << v;
    ASSERT_TRUE(SameBits(soft::Limit(-v), -v)) << -v;
  }
}

TEST(Limiter, LoudSamplesBendSmoothlyAndStayInsideFullScale) {
  const struct {
    float in;
    float low, high;  // the limited sample lies in [low, high]
  } cases[] = {
      {0.5f, 0.5f, 0.5f},   {0.6f, 0.59f, 0.6f}, {0.8f, 0.75f, 0.76f}, {1.0f, 0.85f, 0.86f},
      {2.0f, 0.97f, 0.98f}, {8.0f, 0.99f, 1.0f}, {1e30f, 1.0f, 1.0f},  {kInf, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_GE(soft::Limit(c.in), c.low);
    EXPECT_LE(soft::Limit(c.in), c.high);
    EXPECT_EQ(soft::Limit(-c.in), -soft::Limit(c.in));
  }
  EXPECT_EQ(soft::Limit(std::nanf("")), 0.0f);
  EXPECT_EQ(soft::Limit(-std::nanf("")), 0.0f);

  // Rising, never past 1, and no corner anywhere: the slope changes only a little from one
  // step to the next (a hard clamp drops from 1 to 0 at once).
  constexpr float kStep = 1e-3f;
  float last = soft::Limit(0.0f);
  float last_slope = 1.0f;
  for (int i = 1; i <= 4000; ++i) {
    const float y = soft::Limit(kStep * static_cast<float>(i));
    const float slope = (y - last) / kStep;
    ASSERT_LE(y, 1.0f);
    ASSERT_GE(slope, 0.0f) << i;
    ASSERT_LE(slope, 1.001f) << i;
    ASSERT_LT(std::fabs(slope - last_slope), 0.01f) << i;
    last = y;
    last_slope = slope;
  }
}

TEST(Volume, FollowsTheSquareOfTheFraction) {
  const struct {
    int percent;
    float gain;
  } cases[] = {{100, 1.0f}, {50, 0.25f}, {10, 0.01f}, {0, 0.0f}, {-3, 0.0f}, {250, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_FLOAT_EQ(soft::VolumeGain(c.percent), c.gain);
  }
  EXPECT_EQ(soft::VolumeGain(100), 1.0f);  // exactly: full volume leaves the mix untouched
}

class Constant final : public soft::AudioSource {
 public:
  explicit Constant(float value) : value_(value) {}
  void RenderAdd(float* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] += value_;
    rendered += frames;
  }
  int rendered = 0;

 private:
  float value_;
};

class MixerGains : public testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
  void TearDown() override {
    soft::SetVolumes(100, 100);
    soft::Mixer::Instance().Detach(&effect);
    soft::Mixer::Instance().Detach(&music);
  }
  Constant effect{0.25f};
  Constant music{0.125f};
};

TEST_F(MixerGains, EachKindHasItsOwnVolume) {
  soft::Mixer& mixer = soft::Mixer::Instance();
  mixer.Attach(&effect);
  mixer.Attach(&music, soft::SourceKind::kMusic);
  const struct {
    int music, sound;
    float mixed;
  } cases[] = {
      {100, 100, 0.375f},
      {50, 100, 0.25f + 0.125f / 4},
      {100, 50, 0.25f / 4 + 0.125f},
      {0, 100, 0.25f},
      {100, 0, 0.125f},
      {0, 0, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << ", sound " << c.sound);
    soft::SetVolumes(c.music, c.sound);
    EXPECT_EQ(headless::RenderAudio(3), std::vector<float>(6, c.mixed));
  }
  // Silenced sources are still pulled, so they keep their time.
  EXPECT_EQ(effect.rendered, 18);
  EXPECT_EQ(music.rendered, 18);
  // Attaching again changes the kind only.
  mixer.Attach(&effect, soft::SourceKind::kMusic);
  soft::SetVolumes(50, 0);
  EXPECT_EQ(headless::RenderAudio(1), std::vector<float>(2, 0.375f / 4));
}

TEST_F(MixerGains, ALargePullIsScaledWhole) {
  soft::Mixer::Instance().Attach(&music, soft::SourceKind::kMusic);
  soft::SetVolumes(50, 100);
  const std::vector<float> out = headless::RenderAudio(20000);  // past the scratch's first size
  EXPECT_EQ(out, std::vector<float>(40000, 0.125f / 4));
}

}  // namespace
