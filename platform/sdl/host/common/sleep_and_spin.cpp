// The desktops' waits (Linux, Windows): the flip's sleep and spin, and Sleep as the thread's sleep.
#include "platform/sdl/host/common/sleep_and_spin.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/sdl/host/frame_wait.h"

namespace host {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

std::int64_t Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * kNanosPerSecond + ts.tv_nsec;
}

}  // namespace

void SpinMargin::Update(std::int64_t lateness) {
  // Half as much again as the lateness seen, and a little more, covers its usual spread.
  const std::int64_t wanted = std::min(kMaxNanos, lateness + lateness / 2 + 50'000);
  if (wanted > margin_) {
    margin_ += (wanted - margin_ + 3) / 4;  // rounded up, so that it gets there
  } else {
    margin_ = std::max({kMinNanos, wanted, margin_ - margin_ / 16});
  }
}

void SleepAndSpin(std::int64_t deadline, SpinMargin& margin) {
  const std::int64_t wake = deadline - margin.nanos();
  if (Now() < wake) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(wake / kNanosPerSecond);
    ts.tv_nsec = static_cast<long>(wake % kNanosPerSecond);
    // Interrupted by a signal: sleep on to the same absolute time.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    margin.Update(Now() - wake);
  }
  while (Now() < deadline) {
  }
}

void Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace host
