// Music cues: a scene stores a cue in iMusicCue and it starts at the end of the frame.
#include "game/game.h"
#include "music/music.h"

void Game::PlayMusicCue() {
  GameStateRecord& g = GameState;
  // Anything but 1 to 7 is no request and stays as it is.
  if (g.iMusicCue < CUE_FIELD || g.iMusicCue > CUE_ENDING) return;
  DMStop();
  // The cue is used up whether or not its file could be played.
  DMPlayMidi(kMusicCueFiles[g.iMusicCue]);
  g.iMusicCue = CUE_NONE;
}
