// Injected faults: a name and a result, taken once by the next platform call of that name.
#include "platform/soft/faults.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/soft/failure.h"

namespace soft {
namespace {

struct Fault {
  HRESULT code;
  int times;  // < 0: for ever
};

// Built on first use, so a call made during another file's static initialisation still finds it
// ready.
std::mutex& FaultMutex() {
  static std::mutex mutex;
  return mutex;
}

// The transparent std::less<> lets find take a string_view without building a std::string.
std::map<std::string, Fault, std::less<>>& Faults() {
  static std::map<std::string, Fault, std::less<>> faults;
  return faults;
}

}  // namespace

void InjectFault(std::string_view operation, HRESULT code, int times) {
  std::lock_guard lock(FaultMutex());
  auto& faults = Faults();
  if (times == 0) {
    if (auto it = faults.find(operation); it != faults.end()) faults.erase(it);
    return;
  }
  // A second injection under the same name replaces the code and count; counts do not add up.
  faults.insert_or_assign(std::string(operation), Fault{code, times});
}

void ClearFaults() {
  std::lock_guard lock(FaultMutex());
  Faults().clear();
}

HRESULT TakeFault(std::string_view operation) {
  std::lock_guard lock(FaultMutex());
  auto& faults = Faults();
  auto it = faults.find(operation);
  if (it == faults.end()) return 0;
  const HRESULT code = it->second.code;
  // With times 2, the first call leaves 1 and the second erases the entry; a negative count is
  // never lowered. The code was copied above because erasing invalidates the iterator.
  if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
  char reason[96];
  std::snprintf(reason, sizeof reason, " failed with 0x%08X",
                static_cast<unsigned>(static_cast<std::uint32_t>(code)));
  NoteFailure(std::string(operation) + reason);
  return code;
}

}  // namespace soft
