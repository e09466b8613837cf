// The compositions, one function each.
#pragma once

#include "compose.h"

namespace assetgen {

// General MIDI percussion keys used by the pieces.
namespace drum {
constexpr int kKick = 36, kSideStick = 37, kSnare = 38, kClap = 39, kSnare2 = 40, kLowTom = 41,
              kHat = 42, kMidTom = 45, kPedalHat = 44, kOpenHat = 46, kHighTom = 48, kCrash = 49,
              kRide = 51, kTambourine = 54, kSplash = 55, kCrash2 = 57, kShaker = 70,
              kTriangle = 81;
}

// In play.
Song FieldPiece();
Song BossPiece();
// Around play.
Song TitlePiece();
Song MenuPiece();
Song EventPiece();
Song GameOverPiece();
Song ClearPiece();
Song EndingPiece();

}  // namespace assetgen
