// The flip's wait on Windows: the desktops' sleep and spin, with the system timer at 1 ms while
// the game runs, so a sleep wakes on time (the default period is 15.6 ms).
#include "platform/sdl/host/frame_wait.h"

#include <windows.h>
// after windows.h, which it needs
#include <timeapi.h>

#include "platform/sdl/host/common/sleep_and_spin.h"

namespace host {

void WaitForFrame(std::int64_t deadline) {
  static const bool period_set = timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)period_set;
  static SpinMargin margin;
  SleepAndSpin(deadline, margin);
}

}  // namespace host
