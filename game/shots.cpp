// The fireballs: the player's, launched by Q, E, Z or C, and in boss stages one per devil.
#include "game/game.h"
#include "game/keys.h"
#include "gfx/gfx.h"
#include "platform/clock.h"
#include "sound/sound.h"

namespace {

struct Launch {
  int key;
  std::int32_t frame;
  std::int32_t dx;  // from the ship's top-left corner
  std::int32_t dy;
  std::int32_t right;
  std::int32_t down;
};

// Tested in this order: of several keys held together the first wins.
constexpr Launch kLaunches[4] = {
    {'Q', 0, -32, -32, 0, 0},
    {'E', 1, 64, -32, 1, 0},
    {'Z', 2, -32, 64, 0, 1},
    {'C', 3, 64, 64, 1, 1},
};

// A fireball bounces in the first frame it overlaps a wall tile; the position is not corrected.
// Resting at (0, 0) it bounces every frame, which shows nowhere since a launch sets all afresh.
void Bounce(std::int32_t x, std::int32_t y, std::int32_t& frame, std::int32_t& right,
            std::int32_t& down) {
  if (y < 32) {
    frame += 2;
    down = 1;
  }
  if (y > 384) {
    frame -= 2;
    down = 0;
  }
  if (x < 32) {
    frame += 1;
    right = 1;
  }
  if (x > 576) {
    frame -= 1;
    right = 0;
  }
}

void Move(std::int32_t& x, std::int32_t& y, std::int32_t right, std::int32_t down,
          std::int32_t speed) {
  x += right == 1 ? speed : -speed;
  y += down == 1 ? speed : -speed;
}

void UpdatePlayerShot() {
  GameStateRecord& g = GameState;
  // The guard blocks every launch; a key still held when Space is let go launches then.
  if (!KeyHeld(VK_SPACE)) {
    for (const Launch& launch : kLaunches) {
      if (!KeyHeld(launch.key) || g.bShotActive != 0) continue;
      DSPlay(SND_BOMB, 0);
      g.iShotFrame = launch.frame;
      g.bShotActive = 1;
      g.iShotX = g.iShipX + launch.dx;
      g.iShotY = g.iShipY + launch.dy;
      g.bShotRight = launch.right;
      g.bShotDown = launch.down;
    }
  }
  // A fresh fireball moves already in its launch frame.
  if (g.bShotActive == 1) Move(g.iShotX, g.iShotY, g.bShotRight, g.bShotDown, g.iShotSpeed);
  Bounce(g.iShotX, g.iShotY, g.iShotFrame, g.bShotRight, g.bShotDown);
  // A spent fireball leaves at the start of the next frame, after the launch step, so a held key
  // relaunches one frame later.
  if (g.iShotHits > 1) {
    g.iShotY = 0;
    g.iShotX = 0;
    g.bShotActive = 0;
    g.iShotHits = 0;
  }
  if (g.bShotActive == 1)
    DDBltKey(lpBackBuffer, g.iShotX, g.iShotY, 32, 32, lpFire, g.iShotFrame * 32, 0, 32, 32);
}

void UpdateDevilShots() {
  GameStateRecord& g = GameState;
  g.tDevilShotNow = crt::time(nullptr);
  // One launch per frame: the scan stops at the first resting fireball and brings the ages up to
  // date only up to it. Dead devils' fireballs are launched too, with their sound, but never seen.
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    g.iDevilShotAge[i] =
        static_cast<std::int32_t>(crt::difftime(g.tDevilShotNow, g.tDevilShotClock));
    if (g.bDevilShotActive[i] == 0) {
      DSPlay(SND_BOMB, 0);
      g.iDevilShotFrame[i] = 0;
      g.bDevilShotActive[i] = 1;
      g.iDevilShotX[i] = g.iDevilCol[i] * 64 - 32;
      g.iDevilShotY[i] = g.iDevilRow[i] * 64 - 32;
      g.bDevilShotRight[i] = 0;
      g.bDevilShotDown[i] = 0;
      break;
    }
  }
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    if (g.bDevilShotActive[i] == 1)
      Move(g.iDevilShotX[i], g.iDevilShotY[i], g.bDevilShotRight[i], g.bDevilShotDown[i],
           g.iDevilShotSpeed);
    Bounce(g.iDevilShotX[i], g.iDevilShotY[i], g.iDevilShotFrame[i], g.bDevilShotRight[i],
           g.bDevilShotDown[i]);
    // A fresh draw for every devil in every frame, in flight or not; an expiry restarts the
    // shared clock, but the others' ages catch up only at their next scan.
    const std::int32_t lifetime = crt::rand() % 10 + 5;
    if (g.iDevilShotAge[i] >= lifetime) {
      g.iDevilShotY[i] = 0;
      g.iDevilShotX[i] = 0;
      g.bDevilShotActive[i] = 0;
      g.iDevilShotAge[i] = 0;
      g.tDevilShotClock = crt::time(nullptr);
    }
  }
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    if (g.bDevilAlive[i] != 1 || g.bDevilShotActive[i] != 1) continue;
    DDBltKey(lpBackBuffer, g.iDevilShotX[i], g.iDevilShotY[i], 32, 32, lpFire,
             g.iDevilShotFrame[i] * 32, 32, 32, 32);
  }
}

}  // namespace

void Game::UpdateShots() {
  UpdatePlayerShot();
  if (GameState.bBossStage == 1) UpdateDevilShots();
}
