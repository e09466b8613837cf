// How late the host may wake a sleeping thread.
#pragma once

namespace host {

// Asks for the tightest wake-ups this host offers for the calling thread; where the host has no
// such setting, nothing.
void AskForFineTimerSlack();

}  // namespace host
