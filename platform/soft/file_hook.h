// A hook on crt::fopen, for replays: the recorder notes what the score files held, the player
// serves them from the recording. `open_normally` opens the file as crt::fopen does without it.
#pragma once

#include <cstdio>
#include <functional>

namespace soft {

using FileOpenHook = std::function<std::FILE*(const char* name, const char* mode,
                                              const std::function<std::FILE*()>& open_normally)>;

// An empty hook removes it. ResetCoreState removes it too.
void SetFileOpenHook(FileOpenHook hook);

}  // namespace soft
