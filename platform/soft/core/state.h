// Resets of the core's module state, for a backend's Install (so each test starts fresh).
#pragma once

namespace soft {

// Queue, key table, quit flag, window and class, cursor count, COM count, the rand state and the
// file hook.
void ResetCoreState();

// Parts of ResetCoreState, each owned by its own file.
void ResetWindowState();
void ResetRandState();
void ResetComState();
void ResetFileHook();

}  // namespace soft
