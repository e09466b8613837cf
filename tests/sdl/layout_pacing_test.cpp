// Where the picture lands on the output, and the 60 Hz schedule.
#include <gtest/gtest.h>

#include "platform/sdl/host/common/sleep_and_spin.h"
#include "platform/sdl/layout.h"
#include "platform/sdl/pacing.h"

namespace platform::sdl {
namespace {

TEST(SdlLayoutTest, WholeMultipleThenLargest4By3Centred) {
  struct Case {
    int out_w, out_h;
    int scale;
    Rect dest;
  };
  const Case cases[] = {
      {640, 480, 1, {0, 0, 640, 480}},
      {1280, 960, 2, {0, 0, 1280, 960}},
      {1920, 1080, 2, {240, 0, 1440, 1080}},  // pillarboxed, 2x then smoothed to 2.25x
      {2560, 1440, 3, {320, 0, 1920, 1440}},  // exactly 3x: no smoothing left to do
      {1366, 768, 1, {171, 0, 1024, 768}},
      {1280, 1024, 2, {0, 32, 1280, 960}},  // letterboxed
      {3840, 2160, 4, {480, 0, 2880, 2160}},
      {600, 400, 1, {33, 0, 533, 400}},  // smaller than the picture: shrinks, stays 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.out_w << "x" << c.out_h);
    const Layout layout = ComputeLayout(c.out_w, c.out_h, 640, 480);
    EXPECT_EQ(layout.whole_scale, c.scale);
    EXPECT_EQ(layout.dest.x, c.dest.x);
    EXPECT_EQ(layout.dest.y, c.dest.y);
    EXPECT_EQ(layout.dest.w, c.dest.w);
    EXPECT_EQ(layout.dest.h, c.dest.h);
  }
}

TEST(SdlLayoutTest, IntermediateKeptWithinTextureLimitAndEmptyInputsSafe) {
  EXPECT_EQ(ComputeLayout(3840, 2160, 640, 480, 2048).whole_scale, 3);
  EXPECT_EQ(ComputeLayout(3840, 2160, 640, 480, 512).whole_scale, 1);
  EXPECT_EQ(ComputeLayout(0, 0, 640, 480).dest.w, 0);
  EXPECT_EQ(ComputeLayout(1280, 960, 0, 480).whole_scale, 1);
}

constexpr std::int64_t kMs = 1'000'000;

TEST(SdlFrameScheduleTest, TicksAreAbsoluteSoNothingDrifts) {
  FrameSchedule schedule;
  const std::int64_t start = 5'000 * kMs;
  std::int64_t deadline = schedule.NextDeadline(start);
  EXPECT_EQ(deadline, start + kNanosPerSecond / 60);
  // A game that takes an uneven few milliseconds per frame and then waits for its deadline.
  for (int frame = 2; frame <= 36000; ++frame) {
    const std::int64_t now = deadline + (frame % 7) * kMs;
    deadline = schedule.NextDeadline(now);
  }
  // 36,000 frames are exactly ten minutes after the start, to the nanosecond's rounding.
  EXPECT_EQ(deadline, start + 600 * kNanosPerSecond);
  EXPECT_EQ(schedule.resyncs(), 0);
}

TEST(SdlFrameScheduleTest, SlightlyLateKeepsTheGridFarBehindStartsAfresh) {
  FrameSchedule schedule;
  const std::int64_t period = kNanosPerSecond / 60;
  std::int64_t deadline = schedule.NextDeadline(0);
  // Two frames late: the next deadline is still on the grid (already past, returns at once).
  deadline = schedule.NextDeadline(deadline + 2 * period + kMs);
  EXPECT_EQ(deadline, 2 * kNanosPerSecond / 60);
  EXPECT_EQ(schedule.resyncs(), 0);
  // Two seconds behind (a message box, a Sleep(2000)): no burst of catch-up frames.
  const std::int64_t now = 2 * kNanosPerSecond;
  deadline = schedule.NextDeadline(now);
  EXPECT_EQ(deadline, now);
  EXPECT_EQ(schedule.resyncs(), 1);
  EXPECT_EQ(schedule.NextDeadline(now + kMs), now + kNanosPerSecond / 60);
  EXPECT_EQ(schedule.NextDeadline(now + 20 * kMs), now + 2 * kNanosPerSecond / 60);
}

// What the margin must do, whatever its tuning: stay within its bounds, cover a steady lateness,
// narrow to its floor when nothing is late, and widen for a run of late wake-ups, not one.
TEST(SdlSpinMarginTest, StaysInBoundsCoversARunOfLateWakeUpsAndNarrowsWhenQuiet) {
  using host::SpinMargin;
  constexpr std::int64_t kUs = 1'000;
  constexpr int kSecond = 60;  // wake-ups, one a frame
  SpinMargin margin;
  // No wake-up seen yet: as wide as a busy machine needs.
  EXPECT_EQ(margin.nanos(), SpinMargin::kMaxNanos);

  // Any lateness, from none to a stopped process: never outside the bounds.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20 * kSecond; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::int64_t lateness =
        (seed >> 8) % 4 == 0 ? (seed >> 4) % (40 * kMs) : (seed >> 4) % 400'000;
    margin.Update(lateness);
    ASSERT_GE(margin.nanos(), SpinMargin::kMinNanos) << "after " << lateness;
    ASSERT_LE(margin.nanos(), SpinMargin::kMaxNanos) << "after " << lateness;
  }

  // A steady lateness that spinning can cover is covered within a second, and the margin then
  // holds still; one past the cap is met with the cap.
  for (std::int64_t late : {0 * kUs, 20 * kUs, 100 * kUs, 300 * kUs, 30 * kMs}) {
    SCOPED_TRACE(testing::Message() << late / kUs << " us late");
    for (int i = 0; i < kSecond; ++i) margin.Update(late);
    const std::int64_t settled = margin.nanos();
    EXPECT_GE(settled, std::min(late, SpinMargin::kMaxNanos));
    for (int i = 0; i < 10 * kSecond; ++i) margin.Update(late);
    EXPECT_EQ(margin.nanos(), settled);
  }

  // On a quiet machine it narrows to its floor, gradually: a frame's narrowing is small.
  for (int i = 0; i < kSecond; ++i) margin.Update(SpinMargin::kMaxNanos);
  std::int64_t before = margin.nanos();
  margin.Update(0);
  EXPECT_LT(margin.nanos(), before);
  EXPECT_GT(margin.nanos(), before / 2);
  for (int i = 0; i < 10 * kSecond; ++i) {
    before = margin.nanos();
    margin.Update(0);
    ASSERT_LE(margin.nanos(), before);
  }
  EXPECT_EQ(margin.nanos(), SpinMargin::kMinNanos);

  // One late wake-up widens it, but does not cover the next one as late; a run of them does.
  const std::int64_t late = 300 * kUs;
  margin.Update(late);
  EXPECT_GT(margin.nanos(), SpinMargin::kMinNanos);
  EXPECT_LT(margin.nanos(), late);
  for (int i = 0; i < kSecond; ++i) margin.Update(late);
  EXPECT_GE(margin.nanos(), late);

  // Wider for a later wake-up, from the same start.
  SpinMargin less, more;
  for (SpinMargin* m : {&less, &more})
    for (int i = 0; i < kSecond; ++i) m->Update(0);
  less.Update(100 * kUs);
  more.Update(200 * kUs);
  EXPECT_LT(less.nanos(), more.nanos());
}

TEST(SdlFramePacerTest, WaitReturnsAtTheDeadlineNotBefore) {
  FramePacer pacer;
  for (int i = 0; i < 30; ++i) {
    const std::int64_t deadline = pacer.Wait();
    const std::int64_t now = MonotonicNanos();
    ASSERT_GE(now, deadline);
  }
  // How late it returns depends on the machine's load; the pacing benchmark measures that.
}

}  // namespace
}  // namespace platform::sdl
