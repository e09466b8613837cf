// Timer resolution on Windows: the system timer at 1 ms while the game runs, so a frame's wait
// wakes on time (the default period is 15.6 ms).
#include "platform/host/timer_slack.h"

#include <windows.h>
#include <timeapi.h>

namespace host {

void AskForFineTimerSlack() {
  static const bool asked = [] {
    timeBeginPeriod(1);
    return true;
  }();
  (void)asked;
}

}  // namespace host
