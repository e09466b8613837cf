// The ten pictures of the game, each reduced to the master palette.
#pragma once

#include "palette.h"

namespace assetgen {

IndexedImage MakeBackground();       // back.bmp, 640 x 480, wraps vertically
IndexedImage MakeStatusBar();        // back2.bmp, 640 x 32
IndexedImage MakeWall();             // wall.bmp, 32 x 32 tile
IndexedImage MakeShip();             // ship.bmp, 128 x 64: normal, guarding
IndexedImage MakeDevils();           // velno.bmp, 64 x 32: devil, boss devil
IndexedImage MakeFire();             // fire.bmp, 128 x 64: player's row, devils' row
IndexedImage MakeTitle();            // title.bmp, 400 x 400
IndexedImage MakeGameOver();         // end.bmp, 140 x 30
IndexedImage MakeStageClear();       // clear.bmp, 140 x 30
IndexedImage MakeCongratulations();  // congra.bmp, 165 x 32

}  // namespace assetgen
