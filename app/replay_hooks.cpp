// The game's side of a replay: an FNV-1a digest of GameState's fields (padding left out) and
// the names of the two score files.
#include "app/replay_hooks.h"

#include <cstddef>
#include <cstring>

#include "game/state.h"

namespace {

using S = GameStateRecord;

// The record holds 32- and 64-bit integers and characters; only a 64-bit field can have padding
// before it, and each sits right after the field before it. What follows the last field is the
// record's tail padding, which the digest leaves out.
static_assert(offsetof(S, tStageStart) == offsetof(S, iHiScore) + sizeof(std::int32_t));
static_assert(offsetof(S, tNow) == offsetof(S, tStageStart) + sizeof(crt::time_t));
static_assert(offsetof(S, tDevilShotClock) ==
              offsetof(S, iDevilShotAge) + sizeof(S::iDevilShotAge));
static_assert(offsetof(S, tDevilShotNow) == offsetof(S, tDevilShotClock) + sizeof(crt::time_t));
constexpr std::size_t kFieldBytes = offsetof(S, szScoreText) + sizeof(S::szScoreText);

}  // namespace

namespace app {

std::uint64_t GameStateDigest() {
  unsigned char bytes[kFieldBytes];
  std::memcpy(bytes, &GameState, sizeof bytes);
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

replay::GameHooks ReplayHooks() { return {&GameStateDigest, {"velno.dat", "velno2.dat"}}; }

}  // namespace app
