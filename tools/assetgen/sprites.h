// Painters of the game's figures at any scale, shared by the sprite sheets and the title.
#pragma once

#include "canvas.h"

namespace assetgen {

// Each painter fills a canvas of the figure's size times `scale` (64 for the ship, 32 for a
// devil or a fireball), outline included.
Canvas PaintShip(float scale, bool guarding);
Canvas PaintDevil(float scale, bool boss);
// dir_x, dir_y: direction of travel, each -1 or +1. devil: the devils' colours.
Canvas PaintFireball(float scale, int dir_x, int dir_y, bool devil);

// Composites src onto dst with its top-left at (x, y).
void Stamp(Canvas& dst, const Canvas& src, int x, int y);

}  // namespace assetgen
