// The story line, typed on the first visit of a run, and the three-item mode menu.
#include <cstring>

#include "game/game.h"
#include "game/keys.h"
#include "gfx/gfx.h"
#include "platform/clock.h"
#include "platform/texts.h"
#include "sound/sound.h"

namespace {

constexpr int kStorySize = 100;

// The story in a 100-byte array whose remaining bytes are zero.
const char* Story() {
  static char story[kStorySize] = {};
  // TRANSLATORS: typed two bytes a frame at (50, 50): at most 50 bytes, so that it is whole in
  // the same 25 frames and stands as long; a double-byte character must start at an even byte.
  std::strncpy(story, Tr("私ノ名前ハ「ナディ」。「キース」よ。悪魔ヲ殲滅セヨ"), kStorySize - 1);
  return story;
}

void SetShades(std::int32_t top, std::int32_t middle, std::int32_t bottom) {
  GameStateRecord& g = GameState;
  g.iMenuShade[0] = top;
  g.iMenuShade[1] = middle;
  g.iMenuShade[2] = bottom;
}

void TellStory() {
  GameStateRecord& g = GameState;
  char shown[kStorySize] = {};
  // Every character is two bytes, so each frame shows one more.
  std::strncpy(shown, Story(), static_cast<std::size_t>(g.iStoryLen));
  DDTextOut(50, 50, shown, 0xFFFFFF);
  g.iStoryLen = g.iStoryLen + 2;
}

}  // namespace

void Game::MenuScene() {
  GameStateRecord& g = GameState;
  if (g.iStoryLen <= kStorySize) {
    TellStory();
    return;
  }
  static const char* const from_title[3] = {" Main", " Load", "Random"};
  static const char* const between_stages[3] = {" Next", " Load", " Save"};
  const char* const* labels = g.bBetweenStages != 0 ? between_stages : from_title;
  // The shades come from the previous frame, so a moved highlight shows one frame late.
  for (int item = 0; item < 3; ++item) {
    const COLORREF s = static_cast<COLORREF>(g.iMenuShade[item]) & 0xFF;
    DDTextOut(280, 200 + 20 * item, labels[item], 0xFF0000 | (s << 8) | s);
  }
  if (g.iMenuChoice == 1) SetShades(255, 100, 255);
  if (g.iMenuChoice <= 0) {
    g.iMenuChoice = 0;
    SetShades(100, 255, 255);
  }
  if (g.iMenuChoice >= 2) {
    g.iMenuChoice = 2;
    SetShades(255, 255, 100);
  }
  // Up and Down act on release and may leave the choice one past an end until the next frame.
  if (KeyHeld(VK_UP)) g.bUpLatch = 1;
  if (!KeyHeld(VK_UP) && g.bUpLatch == 1) {
    g.bUpLatch = 0;
    g.iMenuChoice = g.iMenuChoice - 1;
  }
  if (KeyHeld(VK_DOWN)) g.bDownLatch = 1;
  if (!KeyHeld(VK_DOWN) && g.bDownLatch == 1) {
    g.bDownLatch = 0;
    g.iMenuChoice = g.iMenuChoice + 1;
  }
  // Enter acts on the press here, unlike the other screens.
  if (KeyHeld(VK_RETURN)) {
    DSPlay(SND_OK, 0);
    if (g.iMenuChoice == 1) {
      LoadProgress();
      Sleep(2000);
    }
    if (g.iMenuChoice == 2 && g.bBetweenStages == 0) g.iStage = 0;
    if (g.iMenuChoice == 2 && g.bBetweenStages == 1) {
      SaveProgress();
      Sleep(2000);
    }
    StartStage();
    g.iMusicCue = g.bBossStage == 1 ? CUE_BOSS : CUE_FIELD;
    g.iMenuChoice = 0;
  }
  DDTextOut(200, 458, "Select mode,Push Enter Key Botton!!", 0x646400);
}
