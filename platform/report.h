// Start-up failures, told to the user whatever the debug settings: a start that ends at once with
// exit code 1 always says why, in one line on standard error.
#pragma once

namespace platform {

// Called by the shell when start-up cannot go on. Writes "karuneo: <step>: <reason>", the reason
// being the first failure the platform noted; nothing when the backend has already said why.
void ReportStartupFailure(const char* step);

}  // namespace platform
