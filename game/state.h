// The whole state of the game: one record in static storage, read and written by every game
// operation, plus the numbering of scenes, music cues and sound slots.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/display.h"

// Scenes, selected by iScene; any value above SCENE_MENU runs the ending.
constexpr std::int32_t SCENE_PLAY = 0;
constexpr std::int32_t SCENE_TITLE = 1;
constexpr std::int32_t SCENE_GAMEOVER = 2;
constexpr std::int32_t SCENE_CLEAR = 3;
constexpr std::int32_t SCENE_MENU = 4;
constexpr std::int32_t SCENE_ENDING = 5;

// Music cues, stored in iMusicCue and started by PlayMusicCue at the end of the frame.
constexpr std::int32_t CUE_NONE = 0;
constexpr std::int32_t CUE_FIELD = 1;
constexpr std::int32_t CUE_MENU = 2;
constexpr std::int32_t CUE_BOSS = 3;
constexpr std::int32_t CUE_EVENT = 4;
constexpr std::int32_t CUE_GAMEOVER = 5;
constexpr std::int32_t CUE_CLEAR = 6;
constexpr std::int32_t CUE_ENDING = 7;

// Sound slots, loaded by LoadGameData with two buffers each.
constexpr std::int32_t SND_BOMB = 1;
constexpr std::int32_t SND_HIT = 2;
constexpr std::int32_t SND_HITJ = 3;
constexpr std::int32_t SND_OK = 4;

// The most devils a stage has.
constexpr int kMaxDevils = 15;

// Every integer is 32-bit signed; flags hold exactly 0 or 1, since tests compare them with 1.
struct GameStateRecord {
  // Tunables.
  std::int32_t iShotSpeed = 3;
  std::int32_t iDevilShotSpeed = 3;

  // Scene flow.
  std::int32_t iScene = 0;
  std::int32_t iStage = 0;
  std::int32_t iMusicCue = CUE_NONE;
  std::int32_t bBetweenStages = 0;
  std::int32_t bKeyLatch = 0;  // shared by Tab in play and Enter in four scenes
  std::int32_t bFatalError = 0;

  // Score.
  std::int32_t iScore = 0;
  std::int32_t iHiScore = 0;

  // Clock and background.
  crt::time_t tStageStart = 0;
  crt::time_t tNow = 0;
  std::int32_t iElapsed = 0;
  std::int32_t iTimeLimit = 0;
  std::int32_t iScrollY = 0;

  // Stage and devils.
  std::int32_t iDevilCount = 0;
  std::int32_t iDevilsLeft = 0;
  std::int32_t bBossStage = 0;
  std::int32_t iDevilCol[kMaxDevils] = {};
  std::int32_t iDevilRow[kMaxDevils] = {};
  std::int32_t bDevilAlive[kMaxDevils] = {};
  std::int32_t iDevilHits[kMaxDevils] = {};
  std::int32_t bDevilTouched[kMaxDevils] = {};

  // Ship.
  std::int32_t iShipX = 0;
  std::int32_t iShipY = 0;
  std::int32_t iShipFrame = 0;

  // The player's fireball.
  std::int32_t bShotActive = 0;
  std::int32_t iShotX = 0;
  std::int32_t iShotY = 0;
  std::int32_t bShotRight = 0;
  std::int32_t bShotDown = 0;
  std::int32_t iShotFrame = 0;
  std::int32_t iShotHits = 0;
  std::int32_t bShipOverlapX = 0;
  std::int32_t bShipOverlapY = 0;
  std::int32_t bShipPrevOverlapX = 0;
  std::int32_t bShipPrevOverlapY = 0;

  // The devils' fireballs, one per devil, boss stages only.
  std::int32_t bDevilShotActive[kMaxDevils] = {};
  std::int32_t iDevilShotX[kMaxDevils] = {};
  std::int32_t iDevilShotY[kMaxDevils] = {};
  std::int32_t bDevilShotRight[kMaxDevils] = {};
  std::int32_t bDevilShotDown[kMaxDevils] = {};
  std::int32_t iDevilShotFrame[kMaxDevils] = {};
  std::int32_t iDevilShotAge[kMaxDevils] = {};
  crt::time_t tDevilShotClock = 0;
  crt::time_t tDevilShotNow = 0;
  std::int32_t bDevilShotOverlapX[kMaxDevils] = {};
  std::int32_t bDevilShotOverlapY[kMaxDevils] = {};
  std::int32_t bDevilShotPrevOverlapX[kMaxDevils] = {};
  std::int32_t bDevilShotPrevOverlapY[kMaxDevils] = {};

  // Menu and ending.
  std::int32_t iStoryLen = 2;
  std::int32_t iMenuChoice = 0;
  std::int32_t bUpLatch = 0;
  std::int32_t bDownLatch = 0;
  std::int32_t iMenuShade[3] = {100, 255, 255};
  std::int32_t iEndingGrowX = 0;
  std::int32_t iEndingGrowY = 0;

  // Status texts of the play scene, code page 932; big enough for any 32-bit numbers.
  char szStageText[64] = {};
  char szStatusText[96] = {};
  char szScoreText[64] = {};
};

extern GameStateRecord GameState;

// The ten bitmaps, each held here and registered in the surface registry, which nulls the
// variable when it releases the surface.
extern DirectDrawSurface* lpBack;
extern DirectDrawSurface* lpBar;
extern DirectDrawSurface* lpShip;
extern DirectDrawSurface* lpWall;
extern DirectDrawSurface* lpDevil;
extern DirectDrawSurface* lpFire;
extern DirectDrawSurface* lpTitle;
extern DirectDrawSurface* lpEnd;
extern DirectDrawSurface* lpClear;
extern DirectDrawSurface* lpCongra;
