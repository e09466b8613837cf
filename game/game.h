// The game object: every game operation works only through GameState, so the object holds no
// data of its own. GameFrame runs one frame on the single object.
#pragma once

#include "game/state.h"

class Game {
 public:
  // Play: fireballs (moved, bounced, drawn) and what they hit.
  void UpdateShots();
  void CheckHits();

  // The screens around play.
  void TitleScene();
  void GameOverScene();
  void StageClearScene();
  void EndingScene();
  void MenuScene();

  // Stage start.
  void SetupStage();
  void StartStage();

  // The hi-score file "velno.dat" and the progress file "velno2.dat".
  void LoadHiScore();
  void SaveHiScore();
  void LoadProgress();
  void SaveProgress();

  // Starts the music of a pending cue.
  void PlayMusicCue();

 private:
  friend void GameFrame();
  void PlayFrame();
  // Tab in play, Enter on the game-over and ending screens.
  void ReturnToTitle();
};

extern Game the_game;

// One frame: background, status bar, the current scene, the pending music cue, the flip.
void GameFrame();
