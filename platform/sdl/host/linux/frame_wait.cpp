// The flip's wait on Linux: the desktops' sleep and spin, on a thread that asked prctl for the
// tightest wake-ups (the default 50 us timer slack rounds the deadline).
#include "platform/sdl/host/frame_wait.h"

#include <sys/prctl.h>

#include "platform/sdl/host/common/sleep_and_spin.h"

namespace host {

void WaitForFrame(std::int64_t deadline) {
  // The flips all come from the game's thread: its slack is set once.
  static const bool slack_set = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)slack_set;
  static SpinMargin margin;
  SleepAndSpin(deadline, margin);
}

}  // namespace host
