// Fault injection for tests: any named platform operation can be made to fail with a code.
// Only the headless backend's tests set faults; the real backend never does.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace soft {

// The next `times` calls of `operation` fail with `code` (times < 0: every call from now on).
void InjectFault(std::string_view operation, HRESULT code, int times = 1);
void ClearFaults();
// The code the operation must fail with now, or 0 to go ahead. Operations call this first.
HRESULT TakeFault(std::string_view operation);

}  // namespace soft
