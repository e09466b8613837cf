// The frame driver and the play scene's own part of the frame.
#include <cstdio>

#include "game/game.h"
#include "game/keys.h"
#include "gfx/gfx.h"
#include "platform/texts.h"

namespace {

constexpr COLORREF kStageTextColour = 0x966432;
constexpr COLORREF kStatusColour = 0x646400;

void DrawBackground() {
  GameStateRecord& g = GameState;
  const std::int32_t s = g.iScrollY;
  if (s == 0) {
    DDBlt(lpBackBuffer, 0, 0, 640, 480, lpBack, 0, 0, 640, 480);
  } else {
    // The bottom s rows of the picture go to the top: the picture scrolls down and wraps.
    DDBlt(lpBackBuffer, 0, 0, 640, s, lpBack, 0, 480 - s, 640, s);
    DDBlt(lpBackBuffer, 0, s, 640, 480 - s, lpBack, 0, 0, 640, 480 - s);
  }
  g.iScrollY = (g.iScrollY + 1) % 480;
  DDBlt(lpBackBuffer, 0, 448, 640, 32, lpBar, 0, 0, 640, 32);
}

void DrawStatusTexts() {
  GameStateRecord& g = GameState;
  // TRANSLATORS: the stage name at the left of the status bar; it must end before x 155.
  const char* const stage_format = Tr("ステージ%d");
  // TRANSLATORS: the random stage's name, in the same place as "Stage %d".
  const char* const random_stage = Tr("ランダムステージ");
  // TRANSLATORS: time left and devils left, from x 370 to the bar's right end at x 640.
  const char* const status_format = Tr("制限時間： %2d　 悪魔残り： %2d 体");
  if (g.iStage == 0)
    std::snprintf(g.szStageText, sizeof g.szStageText, "%s", random_stage);
  else
    std::snprintf(g.szStageText, sizeof g.szStageText, stage_format, g.iStage);
  std::snprintf(g.szStatusText, sizeof g.szStatusText, status_format, g.iTimeLimit - g.iElapsed,
                g.iDevilsLeft);
  std::snprintf(g.szScoreText, sizeof g.szScoreText, "Score %05d  HiScore %05d", g.iScore,
                g.iHiScore);
  DDTextOut(10, 458, g.szStageText, kStageTextColour);
  DDTextOut(370, 458, g.szStatusText, kStatusColour);
  DDTextOut(155, 458, g.szScoreText, kStatusColour);
}

void DrawArena() {
  const GameStateRecord& g = GameState;
  // Rows first, then columns, so the four corner tiles are drawn twice.
  for (std::int32_t x = 0; x <= 608; x += 32) {
    DDBlt(lpBackBuffer, x, 0, 32, 32, lpWall, 0, 0, 32, 32);
    DDBlt(lpBackBuffer, x, 416, 32, 32, lpWall, 0, 0, 32, 32);
  }
  for (std::int32_t y = 0; y <= 416; y += 32) {
    DDBlt(lpBackBuffer, 0, y, 32, 32, lpWall, 0, 0, 32, 32);
    DDBlt(lpBackBuffer, 608, y, 32, 32, lpWall, 0, 0, 32, 32);
  }
  DDBltKey(lpBackBuffer, g.iShipX, g.iShipY, 64, 64, lpShip, g.iShipFrame * 64, 0, 64, 64);
  const std::int32_t side = 32 * (g.bBossStage + 1);
  for (std::int32_t i = 0; i < g.iDevilCount; ++i) {
    if (g.bDevilAlive[i] != 1) continue;
    // The 32 x 32 boss frame is stretched to the boss stages' 64 x 64 cells.
    DDBltKey(lpBackBuffer, g.iDevilCol[i] * side, g.iDevilRow[i] * side, side, side, lpDevil,
             g.bBossStage * 32, 0, 32, 32);
  }
}

}  // namespace

void Game::PlayFrame() {
  GameStateRecord& g = GameState;
  // Raised before this frame's hits, so the points of a stage's last hit are not in the
  // hi-score that the stage-clear screen saves.
  if (g.iHiScore <= g.iScore) g.iHiScore = g.iScore;
  g.tNow = crt::time(nullptr);
  g.iElapsed = static_cast<std::int32_t>(crt::difftime(g.tNow, g.tStageStart));
  DrawStatusTexts();
  DrawArena();
  // Tab acts on its release; the key is asked a second time for that.
  if (KeyHeld(VK_TAB) && g.bKeyLatch == 0) g.bKeyLatch = 1;
  if (!KeyHeld(VK_TAB) && g.bKeyLatch == 1) ReturnToTitle();
  // The fireballs move and hit even in the frame that returned to the title, and a scene that
  // CheckHits sets then replaces the title.
  UpdateShots();
  CheckHits();
}

void GameFrame() {
  DrawBackground();
  switch (GameState.iScene) {
    case SCENE_PLAY:
      the_game.PlayFrame();
      break;
    case SCENE_TITLE:
      the_game.TitleScene();
      break;
    case SCENE_GAMEOVER:
      the_game.GameOverScene();
      break;
    case SCENE_CLEAR:
      the_game.StageClearScene();
      break;
    case SCENE_MENU:
      the_game.MenuScene();
      break;
    default:
      the_game.EndingScene();
      break;
  }
  the_game.PlayMusicCue();
  if (lpPrimary != nullptr) lpPrimary->Flip(nullptr, DDFLIP_WAIT);
}
