// How the SDL backend's thread waits: a flip for its frame's deadline (FramePacer::Wait,
// platform/sdl/pacing.cpp), and Sleep (SdlBackend::Sleep). On the desktops the thread is the
// program's own and sleeps; in the browser it is the page's, and every wait hands it back to the
// page, or the page would neither draw, nor play sound, nor take keys.
#pragma once

#include <cstdint>

namespace host {

// Returns when the frame due at `deadline` (nanoseconds of CLOCK_MONOTONIC) is to be shown: on the
// desktops at the deadline itself, held to well under a millisecond; in the browser at the first
// display refresh within half a refresh of it.
void WaitForFrame(std::int64_t deadline);

// Sleeps the calling thread for `milliseconds`.
void Sleep(std::uint32_t milliseconds);

}  // namespace host
