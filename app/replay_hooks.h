// What replays need of the game: the digest of its whole state, which tells a playback where it
// parts from its recording, and the names of the score files a recording keeps.
#pragma once

#include <cstdint>

#include "platform/replay/replay.h"

namespace app {

// FNV-1a over the bytes of every field of GameState.
std::uint64_t GameStateDigest();

replay::GameHooks ReplayHooks();

}  // namespace app
