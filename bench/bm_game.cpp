// Whole game frames (logic and drawing, without presentation) in the busiest stages, and a play
// frame that is almost all drawing; each is the game's own GameFrame on the real layers.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "app/app.h"
#include "game/game.h"
#include "gfx/gfx.h"
#include "music/music.h"
#include "platform/com.h"
#include "platform/headless/headless.h"
#include "sound/sound.h"

namespace {

// Starts the game as WinMain does, from the game's folder (nothing is written there).
class GameSession {
 public:
  GameSession() {
    char buffer[4096];
    old_dir_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
    ok_ = chdir(KARUNEO_BENCH_GAME_ASSETS) == 0;
    headless::Install({});
    GameState = GameStateRecord{};
    DDSetRegistryOwner(&hWndMain, &GameState.bFatalError);
    ok_ = ok_ && InitWindow(nullptr, 1) != 0 && DDInit(640, 480, 8) != 0 && DSInit(5) != 0 &&
          DMInit() != 0 && DMInitDesc() != 0;
    if (ok_) LoadGameData();
    ok_ = ok_ && GameState.bFatalError == 0;
  }
  ~GameSession() {
    if (GameState.bFatalError != 1) ReleaseGameSurfaces();
    DMUnloadSegment();
    DMRelease();
    DSRelease();
    DDRelease();
    CoUninitialize();
    if (chdir(old_dir_.c_str()) != 0) {
    }
  }
  bool ok() const { return ok_; }

 private:
  std::string old_dir_;
  bool ok_ = false;
};

// Runs GameFrame from the same state every time, without the flip; with `warm_up`, one frame
// first outside the timing (the font and its glyphs load then).
void MeasureFrames(benchmark::State& state, const GameStateRecord& start, bool warm_up = false) {
  DirectDrawSurface* const primary = lpPrimary;
  lpPrimary = nullptr;
  if (warm_up) {
    GameState = start;
    GameFrame();
  }
  for (auto _ : state) {
    GameState = start;
    GameFrame();
    benchmark::ClobberMemory();
  }
  lpPrimary = primary;
}

void PutShotInFlight() {
  GameState.bShotActive = 1;
  // In open field: no devil, wall or ship in its way for this frame.
  GameState.iShotX = 250;
  GameState.iShotY = 100;
  GameState.bShotRight = 1;
  GameState.bShotDown = 1;
  GameState.iShotFrame = 3;
}

// One play frame as the frame driver draws it: the background in two blits, the status bar and
// its three texts, 68 wall tiles, the ship and stage 7's fifteen devils, nothing in flight.
void BM_PlayFrameDraw(benchmark::State& state) {
  GameSession session;
  if (!session.ok()) {
    state.SkipWithError("the game cannot start from " KARUNEO_BENCH_GAME_ASSETS);
    return;
  }
  GameState.iStage = 7;
  the_game.StartStage();
  GameState.iScrollY = 200;
  MeasureFrames(state, GameState, true);
}
BENCHMARK(BM_PlayFrameDraw);

void BM_GameFrameStage7(benchmark::State& state) {
  GameSession session;
  if (!session.ok()) {
    state.SkipWithError("the game cannot start from " KARUNEO_BENCH_GAME_ASSETS);
    return;
  }
  GameState.iStage = 7;
  the_game.StartStage();
  GameState.iScrollY = 200;  // the background in two blits
  PutShotInFlight();
  MeasureFrames(state, GameState);
}
BENCHMARK(BM_GameFrameStage7);

void BM_GameFrameBoss9(benchmark::State& state) {
  GameSession session;
  if (!session.ok()) {
    state.SkipWithError("the game cannot start from " KARUNEO_BENCH_GAME_ASSETS);
    return;
  }
  GameState.iStage = 9;
  the_game.StartStage();
  GameState.iScrollY = 200;
  PutShotInFlight();
  // Every devil fireball in flight, young and clear of the ship, so none launches, expires or
  // ends the game.
  constexpr int kX[6] = {40, 100, 500, 540, 420, 150};
  constexpr int kY[6] = {40, 350, 60, 380, 300, 200};
  for (int i = 0; i < GameState.iDevilCount; ++i) {
    GameState.bDevilShotActive[i] = 1;
    GameState.iDevilShotX[i] = kX[i];
    GameState.iDevilShotY[i] = kY[i];
    GameState.bDevilShotRight[i] = i % 2;
    GameState.bDevilShotDown[i] = (i / 2) % 2;
    GameState.iDevilShotFrame[i] = GameState.bDevilShotRight[i] + 2 * GameState.bDevilShotDown[i];
  }
  MeasureFrames(state, GameState);
}
BENCHMARK(BM_GameFrameBoss9);

}  // namespace
