// The eight music pieces, composed as note data and written as standard MIDI files.
#pragma once

#include <string>
#include <vector>

#include "files.h"

namespace assetgen {

struct Piece {
  std::string name;  // file name without ".mid"
  Bytes smf;
};

std::vector<Piece> MakeMusic();

}  // namespace assetgen
