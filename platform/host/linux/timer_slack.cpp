// Timer slack on Linux: prctl's per-thread setting.
#include "platform/host/timer_slack.h"

#include <sys/prctl.h>

namespace host {

void AskForFineTimerSlack() {
  // The default 50 us timer slack is rounding the deadline; ask for the tightest wake-up.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

}  // namespace host
