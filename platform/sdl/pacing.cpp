// The 60 Hz flip: FrameSchedule's deadlines and FramePacer's wait for them (a sleep to just
// before, then a spin whose margin follows the lateness seen), and the optional flip log.
#include "platform/sdl/pacing.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/host/frame_wait.h"
#include "platform/host/timer_slack.h"

namespace platform::sdl {
namespace {

timespec ToTimespec(std::int64_t nanos) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(nanos / kNanosPerSecond);
  ts.tv_nsec = static_cast<long>(nanos % kNanosPerSecond);
  return ts;
}

// The flip log, opened at the first flip; null when not asked for. A line at a time, so that a
// reader can follow it while the game runs.
std::FILE* FlipLog() {
  static std::FILE* log = [] {
    const char* path = std::getenv("KARUNEO_FLIP_LOG");
    std::FILE* file = path != nullptr && *path != '\0' ? std::fopen(path, "w") : nullptr;
    if (file != nullptr) std::setvbuf(file, nullptr, _IOLBF, 1 << 12);
    return file;
  }();
  return log;
}

}  // namespace

std::int64_t FrameSchedule::NextDeadline(std::int64_t now) {
  if (!started_) {
    started_ = true;
    origin_ = now;
    tick_ = 1;
    return TickTime(tick_);
  }
  ++tick_;
  const std::int64_t deadline = TickTime(tick_);
  // A little late: keep the grid; the next flips return at once until the game is back on it.
  if (now - deadline <= kMaxLagFrames * kNanosPerSecond / kFrameRate) return deadline;
  // Far behind (a message box, a stopped process, a long Sleep): start a fresh grid at `now`.
  ++resyncs_;
  origin_ = now;
  tick_ = 0;
  return now;
}

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * kNanosPerSecond + ts.tv_nsec;
}

void SpinMargin::Update(std::int64_t lateness) {
  // Half as much again as the lateness seen, and a little more, covers its usual spread.
  const std::int64_t wanted = std::min(kMaxNanos, lateness + lateness / 2 + 50'000);
  if (wanted > margin_) {
    margin_ += (wanted - margin_ + 3) / 4;  // rounded up, so that it gets there
  } else {
    margin_ = std::max({kMinNanos, wanted, margin_ - margin_ / 16});
  }
}

void WaitUntil(std::int64_t deadline, SpinMargin& margin) {
  if (host::WaitsForFrames()) {
    host::WaitForFrame(deadline);
    return;
  }
  static const bool slack_set = [] {
    // A coarse timer slack would round the deadline; ask for the tightest wake-up.
    host::AskForFineTimerSlack();
    return true;
  }();
  (void)slack_set;
  const std::int64_t wake = deadline - margin.nanos();
  if (MonotonicNanos() < wake) {
    const timespec ts = ToTimespec(wake);
    // Interrupted by a signal: sleep on to the same absolute time.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    margin.Update(MonotonicNanos() - wake);
  }
  while (MonotonicNanos() < deadline) {
  }
}

std::int64_t FramePacer::Wait() {
  const std::int64_t deadline = schedule_.NextDeadline(MonotonicNanos());
  WaitUntil(deadline, spin_);
  if (std::FILE* log = FlipLog())
    std::fprintf(log, "%lld\n", static_cast<long long>(MonotonicNanos()));
  return deadline;
}

}  // namespace platform::sdl
