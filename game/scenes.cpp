// The title, game-over, stage-clear and ending screens, and the return to the title.
#include "game/game.h"
#include "game/keys.h"
#include "gfx/gfx.h"
#include "music/music.h"
#include "platform/texts.h"
#include "sound/sound.h"

namespace {

constexpr COLORREF kPromptColour = 0x646400;
constexpr COLORREF kCreditColour = 0x646464;

void DrawPrompt() { DDTextOut(250, 458, "Push Enter Key Botton!!", kPromptColour); }

// Enter acts on its release. The latch is shared with the play scene's Tab, so a Tab still held
// when a stage ended lets the next screen act in its first frame.
bool EnterReleased() {
  GameStateRecord& g = GameState;
  if (KeyHeld(VK_RETURN) && g.bKeyLatch == 0) g.bKeyLatch = 1;
  return !KeyHeld(VK_RETURN) && g.bKeyLatch == 1;
}

}  // namespace

// Tab in play, and Enter on the game-over and ending screens: the hi-score is saved and the title
// music starts at once, not through a cue.
void Game::ReturnToTitle() {
  GameStateRecord& g = GameState;
  g.bKeyLatch = 0;
  DMPlayMidi(u"midi\\title.mid");
  SaveHiScore();
  g.bBetweenStages = 0;
  g.iStage = 1;
  g.iScene = SCENE_TITLE;
}

void Game::TitleScene() {
  GameStateRecord& g = GameState;
  g.iScore = 0;
  DDBltKey(lpBackBuffer, 120, 30, 400, 400, lpTitle, 0, 0, 400, 400);
  DrawPrompt();
  if (!EnterReleased()) return;
  DMStop();
  // The hi-score is read only here, when the title is left.
  LoadHiScore();
  g.iMusicCue = CUE_MENU;
  g.bKeyLatch = 0;
  g.iScene = SCENE_MENU;
  DSPlay(SND_OK, 0);
}

void Game::GameOverScene() {
  DDBltKey(lpBackBuffer, 200, 140, 280, 60, lpEnd, 0, 0, 140, 30);
  DrawPrompt();
  if (EnterReleased()) ReturnToTitle();
}

void Game::StageClearScene() {
  GameStateRecord& g = GameState;
  DDBltKey(lpBackBuffer, 200, 140, 280, 60, lpClear, 0, 0, 140, 30);
  DrawPrompt();
  if (!EnterReleased()) return;
  g.bKeyLatch = 0;
  SaveHiScore();
  g.bBetweenStages = 1;
  g.iStage = g.iStage + 1;
  // The clear music goes on in the menu.
  g.iScene = SCENE_MENU;
  if (g.iStage > 9) {
    g.iMusicCue = CUE_ENDING;
    g.iScene = SCENE_ENDING;
  }
  // After the random stage another one starts at once, without the menu.
  if (g.iStage == 1) {
    g.iStage = 0;
    g.iMusicCue = CUE_FIELD;
    StartStage();
    g.iScene = SCENE_PLAY;
  }
}

void Game::EndingScene() {
  GameStateRecord& g = GameState;
  // TRANSLATORS: the ending's credit line at (250, 240); the name is a name.
  const char* const credit = Tr("総合作成：ミルダス");
  // The banner grows up and to the left; its counters carry over to the next ending of the run.
  DDBltKey(lpBackBuffer, 250 - g.iEndingGrowX, 150 - g.iEndingGrowY, 165 + g.iEndingGrowX,
           32 + g.iEndingGrowY, lpCongra, 0, 0, 165, 32);
  g.iEndingGrowX = g.iEndingGrowX + 1;
  g.iEndingGrowY = g.iEndingGrowY + 1;
  DDTextOut(250, 240, credit, kCreditColour);
  DrawPrompt();
  if (g.iEndingGrowX >= 100) {
    g.iEndingGrowX = 0;
    g.iEndingGrowY = 0;
  }
  if (EnterReleased()) ReturnToTitle();
}
