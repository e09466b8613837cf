// The sound library's own messages, which it would write on stderr while SDL looks for a device
// (ALSA: eight lines on a machine without a sound card). Called by AudioOut
// (platform/sdl/audio.cpp) around the device's life.
#pragma once

#include <functional>
#include <string>

namespace host {

// From now until StopSoundLibraryLog, each of the sound library's messages is given to `note` as
// one line (ALSA's: "ALSA lib file:line:(function) text"), from whichever thread it writes it on;
// `note` must be safe for that. A host whose sound library prints nothing does nothing.
void StartSoundLibraryLog(std::function<void(const std::string&)> note);
// The library's own handler again; call after SDL has let go of its audio.
void StopSoundLibraryLog();

}  // namespace host
