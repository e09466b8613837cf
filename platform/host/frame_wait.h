// How the program's thread waits: a flip for its display deadline, and Sleep. On the desktop the
// thread is the program's own and sleeps; in the browser it is the page's, and every wait must
// hand it back to the page (or the page would neither draw, nor play sound, nor take keys).
#pragma once

#include <cstdint>

namespace host {

// True where flips wait through WaitForFrame; false where the caller sleeps and spins itself.
bool WaitsForFrames();

// Returns when the frame due at `deadline` (nanoseconds of the monotonic clock) may be shown:
// at the first display refresh not earlier than about half a refresh before it.
void WaitForFrame(std::int64_t deadline);

// Sleeps the calling thread for `milliseconds`.
void Sleep(std::uint32_t milliseconds);

}  // namespace host
