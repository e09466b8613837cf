// The sound library's messages where it prints none of its own (Windows' and the browser's audio
// drivers): nothing to route.
#include "platform/sdl/host/sound_library_log.h"

namespace host {

void StartSoundLibraryLog(std::function<void(const std::string&)>) {}
void StopSoundLibraryLog() {}

}  // namespace host
