// The sound library's own messages: ALSA writes its errors on stderr while SDL looks for a device
// (eight lines on a machine without a sound card). Called by AudioOut around the device's life.
#pragma once

#include <functional>
#include <string>

namespace platform::sdl {

// From now until StopSoundLibraryLog, each of ALSA's messages is given to `note` as one line
// ("ALSA lib file:line:(function) text"), from whichever thread ALSA writes it on; `note` must be
// safe for that. Without ALSA (another host, or no libasound) nothing happens.
void StartSoundLibraryLog(std::function<void(const std::string&)> note);
// ALSA's own handler again; call after SDL has let go of its audio.
void StopSoundLibraryLog();

}  // namespace platform::sdl
