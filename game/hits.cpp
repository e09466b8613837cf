// What the fireballs hit, the guard, the score and the end of a stage.
#include "game/game.h"
#include "game/keys.h"
#include "platform/clock.h"
#include "sound/sound.h"

namespace {

// A 32 x 32 fireball at `pos` overlaps the span [start, start + side) on one axis; touching
// edges do not count.
std::int32_t Overlaps(std::int32_t pos, std::int32_t start, std::int32_t side) {
  return pos < start + side && pos + 32 > start ? 1 : 0;
}

void ScoreHit() {
  GameStateRecord& g = GameState;
  g.iScore += (crt::rand() % 100 + 50) * g.iShotHits;
}

void LoseGame() {
  GameStateRecord& g = GameState;
  DSPlay(SND_HITJ, 0);
  g.iMusicCue = CUE_GAMEOVER;
  g.iScene = SCENE_GAMEOVER;
}

// The guard pushes a fireball back on the axes on which it was clear before the contact; the
// amount is always subtracted, so the guard never reverses a fireball.
void GuardOrLose(std::int32_t& x, std::int32_t& y, std::int32_t prev_x, std::int32_t prev_y) {
  GameStateRecord& g = GameState;
  if (KeyHeld(VK_SPACE)) {
    g.iShipFrame = 1;
    if (prev_y == 0) y -= g.iShotSpeed;
    if (prev_x == 0) x -= g.iShotSpeed;
  } else {
    LoseGame();
  }
}

void HitDevils() {
  GameStateRecord& g = GameState;
  const std::int32_t side = 32 * (g.bBossStage + 1);
  // Every devil under the fireball is hit in this frame, each with its own sound and draw.
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    if (Overlaps(g.iShotX, g.iDevilCol[i] * side, side) == 0 ||
        Overlaps(g.iShotY, g.iDevilRow[i] * side, side) == 0)
      continue;
    if (g.bBossStage == 0) {
      if (g.bDevilAlive[i] != 1) continue;
      DSPlay(SND_HIT, 0);
      g.iShotHits += 1;
      g.iDevilsLeft -= 1;
      ScoreHit();
      g.bDevilAlive[i] = 0;
    } else if (g.bDevilAlive[i] == 1 && g.bDevilTouched[i] == 0) {
      g.bDevilTouched[i] = 1;
      DSPlay(SND_HIT, 0);
      g.iShotHits += 1;
      ScoreHit();
    }
  }
  // A touch counts once the fireball is clear of the devil on both axes; the release that makes
  // the fifth touch kills the boss devil.
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    if (Overlaps(g.iShotX, g.iDevilCol[i] * side, side) == 1 ||
        Overlaps(g.iShotY, g.iDevilRow[i] * side, side) == 1)
      continue;
    if (g.bDevilTouched[i] == 1 && g.bBossStage == 1) {
      g.bDevilTouched[i] = 0;
      g.iDevilHits[i] += 1;
    }
    if (g.iDevilHits[i] > 4 && g.bDevilAlive[i] == 1) {
      g.iDevilsLeft -= 1;
      g.bDevilAlive[i] = 0;
    }
  }
}

void GuardPlayerShot() {
  GameStateRecord& g = GameState;
  g.bShipOverlapX = Overlaps(g.iShotX, g.iShipX, 64);
  g.bShipOverlapY = Overlaps(g.iShotY, g.iShipY, 64);
  if (g.bShipOverlapX == 1 && g.bShipOverlapY == 1) {
    GuardOrLose(g.iShotX, g.iShotY, g.bShipPrevOverlapX, g.bShipPrevOverlapY);
  } else {
    // Kept through a run of contact frames: the axes on which the fireball was clear before.
    g.bShipPrevOverlapX = g.bShipOverlapX;
    g.bShipPrevOverlapY = g.bShipOverlapY;
  }
  if (!KeyHeld(VK_SPACE)) g.iShipFrame = 0;
}

void GuardDevilShots() {
  GameStateRecord& g = GameState;
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    g.bDevilShotOverlapX[i] = Overlaps(g.iDevilShotX[i], g.iShipX, 64);
    g.bDevilShotOverlapY[i] = Overlaps(g.iDevilShotY[i], g.iShipY, 64);
  }
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    // A dead devil's fireball goes through the ship.
    if (g.bDevilShotOverlapX[i] == 1 && g.bDevilShotOverlapY[i] == 1 && g.bDevilAlive[i] == 1) {
      GuardOrLose(g.iDevilShotX[i], g.iDevilShotY[i], g.bDevilShotPrevOverlapX[i],
                  g.bDevilShotPrevOverlapY[i]);
    } else {
      g.bDevilShotPrevOverlapX[i] = g.bDevilShotOverlapX[i];
      g.bDevilShotPrevOverlapY[i] = g.bDevilShotOverlapY[i];
    }
  }
}

}  // namespace

void Game::CheckHits() {
  GameStateRecord& g = GameState;
  HitDevils();
  GuardPlayerShot();
  if (g.bBossStage == 1) GuardDevilShots();
  // Later outcomes overwrite earlier ones: a clear in the same frame as a loss counts as clear,
  // while the loss's sound has already played.
  if (g.iTimeLimit - g.iElapsed < 1) LoseGame();
  if (g.iDevilsLeft < 1) {
    g.iMusicCue = CUE_CLEAR;
    g.iScene = SCENE_CLEAR;
  }
}
