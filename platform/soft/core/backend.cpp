// The installed backend (platform::SetBackend, platform::CurrentBackend, which aborts without
// one) and the reset of the core's state when a backend is installed.
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/soft/core/state.h"
#include "platform/soft/failure.h"

namespace platform {
namespace {
Backend* installed = nullptr;
}

void SetBackend(Backend* backend) { installed = backend; }

Backend& CurrentBackend() {
  if (installed == nullptr) {
    std::fputs("karuneo: no platform backend installed (main() must install one first)\n", stderr);
    std::abort();
  }
  return *installed;
}

}  // namespace platform

namespace soft {

void ResetCoreState() {
  ResetWindowState();
  ResetRandState();
  ResetComState();
  ResetFailureNote();
  ResetFileHook();
}

}  // namespace soft
