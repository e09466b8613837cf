// The desktops' waits (Linux, Windows): a flip sleeps and spins on its own thread
// (platform/sdl/pacing.cpp), and Sleep is the thread's sleep.
#include <chrono>
#include <thread>

#include "platform/host/frame_wait.h"

namespace host {

bool WaitsForFrames() { return false; }

void WaitForFrame(std::int64_t) {}

void Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace host
