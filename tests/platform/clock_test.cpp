// The clock services: the Windows generator of rand, and the virtual clock under flips and Sleep.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace {

void Flip(int times) {
  static const std::uint8_t pixel = 0;
  static const PALETTEENTRY palette[256] = {};
  for (int i = 0; i < times; ++i)
    platform::CurrentBackend().Present(platform::Picture{&pixel, 1, 1, 1, palette});
}

TEST(Rand, FollowsTheWindowsGenerator) {
  headless::Install();
  struct Case {
    unsigned seed;
    std::vector<int> first;
  };
  const Case cases[] = {
      {1, {41, 18467, 6334, 26500, 19169}},
      {0, {38, 7719, 21238, 2437, 8855}},
      {978307200, {}},  // any seed: values stay within RAND_MAX
  };
  for (const Case& c : cases) {
    crt::srand(c.seed);
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(crt::rand(), c.first[i]) << c.seed;
    for (int i = 0; i < 1000; ++i) {
      const int value = crt::rand();
      ASSERT_GE(value, 0);
      ASSERT_LE(value, crt::kRandMax);
    }
  }
}

TEST(Rand, StartsAsAfterSrand1AndInstallResetsIt) {
  headless::Install();
  EXPECT_EQ(crt::rand(), 41);
  crt::srand(7);
  crt::rand();
  headless::Install();
  EXPECT_EQ(crt::rand(), 41);
  EXPECT_EQ(crt::rand(), 18467);
}

TEST(Time, FollowsFlipsAndSleepOnTheVirtualClock) {
  headless::Install({.clock_start_seconds = 1000});
  crt::time_t stored = 0;
  EXPECT_EQ(crt::time(&stored), 1000);
  EXPECT_EQ(stored, 1000);
  EXPECT_EQ(crt::time(nullptr), 1000);

  Flip(59);  // 983 ms: still the first second
  EXPECT_EQ(crt::time(nullptr), 1000);
  Flip(1);  // exactly one second, no rounding drift
  EXPECT_EQ(headless::NowMilliseconds(), 1'001'000);
  EXPECT_EQ(crt::time(nullptr), 1001);

  Flip(6000);  // 100 s of flips stay exact
  EXPECT_EQ(headless::NowMilliseconds(), 1'101'000);
  EXPECT_EQ(headless::FrameCount(), 6060);

  Sleep(2000);
  EXPECT_EQ(crt::time(nullptr), 1103);
  Sleep(999);
  EXPECT_EQ(crt::time(nullptr), 1103);
  Sleep(1);
  EXPECT_EQ(crt::time(nullptr), 1104);
}

TEST(Time, DefaultStartAndDifftime) {
  headless::Install();
  const crt::time_t start = crt::time(nullptr);
  EXPECT_EQ(start, headless::kDefaultClockStart);
  headless::AdvanceClock(61'500);
  EXPECT_EQ(crt::difftime(crt::time(nullptr), start), 61.0);
  EXPECT_EQ(crt::difftime(start, start + 3), -3.0);
}

TEST(Time, ClockBefore1970RoundsDown) {
  headless::Install({.clock_start_seconds = -1});
  headless::AdvanceClock(500);  // -0.5 s is still in the second before 0
  EXPECT_EQ(crt::time(nullptr), -1);
}

}  // namespace
