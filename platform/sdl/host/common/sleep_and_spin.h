// The desktops' frame wait (Linux, Windows): a sleep to just before the deadline and a short spin
// for the rest, the spin's margin following how late the sleeps have lately woken.
#pragma once

#include <cstdint>

namespace host {

// How far short of a deadline a wait stops sleeping and spins: enough to cover how late the
// scheduler has lately woken it, up to half a millisecond. A quiet machine wakes within a tenth of
// a millisecond, and every tenth of a millisecond spun each frame costs 0.6% of a core; a single
// late wake-up, most of which the 1 ms pacing goal absorbs anyway, is not worth a second of
// spinning, so the margin follows a run of them rather than one.
class SpinMargin {
 public:
  static constexpr std::int64_t kMinNanos = 50'000;
  static constexpr std::int64_t kMaxNanos = 500'000;  // past that, spinning buys little

  std::int64_t nanos() const { return margin_; }
  // `lateness`: how long after its wake-up time a sleep returned. A later wake-up moves the margin
  // a quarter of the way toward what the next one as late would need; earlier ones narrow it by
  // 1/16 a frame (about a sixth of a second to halve), never below what they need.
  void Update(std::int64_t lateness);

 private:
  std::int64_t margin_ = kMaxNanos;
};

// Returns at `deadline` (nanoseconds of CLOCK_MONOTONIC), or at once when it has passed; sleeps to
// `margin` short of it and spins the rest, and tells `margin` how late the sleep woke.
void SleepAndSpin(std::int64_t deadline, SpinMargin& margin);

}  // namespace host
