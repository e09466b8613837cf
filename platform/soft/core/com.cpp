// CoInitialize and CoUninitialize: S_OK for the first call, S_FALSE for nested ones, as a count
// of unmatched calls (CoCreateInstance lives with the music objects).
#include "platform/com.h"

#include "platform/soft/core/state.h"
#include "platform/soft/faults.h"

namespace {
int com_count = 0;  // CoInitialize calls not yet matched by CoUninitialize
}

HRESULT CoInitialize(void*) {
  if (const HRESULT fault = soft::TakeFault("CoInitialize"); fault != 0) return fault;
  return com_count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (com_count > 0) --com_count;
}

namespace soft {
void ResetComState() { com_count = 0; }
}  // namespace soft
