// The 60 Hz frame clock. Each flip returns at the next tick of a steady clock whose ticks are
// absolute (start + n / 60 s), so rounding never accumulates into drift. A flip that comes more
// than a few frames late starts the clock afresh instead of letting the game burst to catch up.
//
// The clock paces every flip, vsync or not: a monitor at 75 or 144 Hz, a compositor, or a hidden
// or minimised window would change or stop vsync's cadence. With vsync (only asked for by default
// on a display within 0.5 Hz of 60) the flip has already waited for the display; on a display at
// or a little below 60 Hz the deadline has then passed, so the clock adds no wait and the display
// sets the beat, and it still never lets the game run faster than 60 a second. The wait is a sleep
// to just before the deadline and a short spin for the rest, which holds the deadline to well
// under a millisecond (the host's frame wait, platform/sdl/host/frame_wait.h; in the browser, the
// page's next refresh).
#pragma once

#include <cstdint>

namespace platform::sdl {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr int kFrameRate = 60;
// Late by more than this many frames: resynchronise.
constexpr int kMaxLagFrames = 3;

// Pure schedule logic, in nanoseconds of a monotonic clock.
class FrameSchedule {
 public:
  // The deadline the flip made at `now` waits for; the first flip starts the clock.
  std::int64_t NextDeadline(std::int64_t now);
  std::int64_t resyncs() const { return resyncs_; }

 private:
  std::int64_t TickTime(std::int64_t tick) const {
    return origin_ + tick * kNanosPerSecond / kFrameRate;
  }

  bool started_ = false;
  std::int64_t origin_ = 0;
  std::int64_t tick_ = 0;
  std::int64_t resyncs_ = 0;
};

// Nanoseconds of the monotonic clock.
std::int64_t MonotonicNanos();
// For measuring the real program (bench/karuneo-cpu): with KARUNEO_FLIP_LOG=FILE in the
// environment, every flip appends a line to FILE: its return in monotonic nanoseconds, and the
// program's own time before it (from the last flip's return to this flip's call; 0 at the first).
class FramePacer {
 public:
  // Blocks until the next tick; returns the deadline it waited for.
  std::int64_t Wait();
  const FrameSchedule& schedule() const { return schedule_; }

 private:
  FrameSchedule schedule_;
  std::int64_t returned_ = 0;  // the last flip's return, when logged
};

}  // namespace platform::sdl
