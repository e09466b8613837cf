// The services the browser has nothing to do for: no timer slack to set (a frame waits on the
// page's refresh), no sound library printing on its own, one video driver (the canvas), and no
// library loaded at run time, so no symbol is ever found.
#include "platform/host/sound_library_log.h"
#include "platform/host/timer_slack.h"
#include "platform/host/video_driver.h"

namespace host {

void AskForFineTimerSlack() {}

void StartSoundLibraryLog(std::function<void(const std::string&)>) {}
void StopSoundLibraryLog() {}

const char* PreferredVideoDrivers() { return "emscripten"; }

}  // namespace host

// FluidSynth's port looks up OpenMP and GLib at run time; emscripten's own dlsym would abort.
extern "C" void* dlsym(void*, const char*) { return nullptr; }
