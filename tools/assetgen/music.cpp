// MakeMusic: the eight pieces written in the score language and turned into MIDI files.
#include "music.h"

#include "pieces.h"

namespace assetgen {

std::vector<Piece> MakeMusic() {
  std::vector<Piece> out;
  for (Song (*make)() : {TitlePiece, MenuPiece, FieldPiece, BossPiece, EventPiece, GameOverPiece,
                         ClearPiece, EndingPiece}) {
    Song song = make();
    out.push_back({song.name(), song.Encode()});
  }
  return out;
}

}  // namespace assetgen
