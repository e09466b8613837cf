// The sound library's messages on Windows: SDL's Windows audio drivers print nothing of their own.
#include "platform/host/sound_library_log.h"

namespace host {

void StartSoundLibraryLog(std::function<void(const std::string&)>) {}
void StopSoundLibraryLog() {}

}  // namespace host
