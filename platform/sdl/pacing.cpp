// The 60 Hz flip: FrameSchedule's deadlines, FramePacer's wait for them (the host's frame wait),
// and the optional flip log.
#include "platform/sdl/pacing.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/host/frame_wait.h"

namespace platform::sdl {
namespace {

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

std::int64_t FramePacer::Wait() {
  const std::int64_t called = MonotonicNanos();
  const std::int64_t deadline = schedule_.NextDeadline(called);
  host::WaitForFrame(deadline);
  if (std::FILE* log = FlipLog()) {
    const std::int64_t now = MonotonicNanos();
    std::fprintf(log, "%lld %lld\n", static_cast<long long>(now),
                 static_cast<long long>(returned_ != 0 ? called - returned_ : 0));
    returned_ = now;
  }
  return deadline;
}

}  // namespace platform::sdl
