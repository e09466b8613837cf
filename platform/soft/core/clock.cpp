// The C library's time, difftime, rand and srand as the game knows them (the Windows generator),
// and Sleep, all on the backend's clock.
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/soft/core/state.h"

namespace {
// The Windows C library's generator state; rand() before srand() acts as after srand(1).
std::uint32_t rand_state = 1;
}  // namespace

namespace crt {

time_t time(time_t* out) {
  const std::int64_t ms = platform::CurrentBackend().NowMilliseconds();
  // Floor, so a clock before 1970 still counts whole seconds downwards.
  time_t seconds = ms / 1000;
  if (ms % 1000 < 0) --seconds;
  if (out != nullptr) *out = seconds;
  return seconds;
}

double difftime(time_t end, time_t start) {
  return static_cast<double>(end) - static_cast<double>(start);
}

int rand() {
  rand_state = rand_state * 214013u + 2531011u;
  return static_cast<int>((rand_state >> 16) & 0x7FFF);
}

void srand(unsigned seed) { rand_state = seed; }

}  // namespace crt

void Sleep(DWORD milliseconds) { platform::CurrentBackend().Sleep(milliseconds); }

namespace soft {
void ResetRandState() { rand_state = 1; }
}  // namespace soft
