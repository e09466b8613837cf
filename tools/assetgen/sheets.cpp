// The sprite sheets: frames painted by the figure painters, laid out as the game cuts them.
#include "bitmaps.h"
#include "sprites.h"

namespace assetgen {

namespace {
IndexedImage Sheet(const Canvas& c) {
  IndexedImage img = Reduce(c, {.dither = 0.0f, .keyed = true});
  img.pixels[0] = kKeyIndex;  // the top-left pixel names the transparent colour
  return img;
}
}  // namespace

IndexedImage MakeShip() {
  Canvas c(128, 64);
  Stamp(c, PaintShip(1, false), 0, 0);
  Stamp(c, PaintShip(1, true), 64, 0);
  return Sheet(c);
}

IndexedImage MakeDevils() {
  Canvas c(64, 32);
  Stamp(c, PaintDevil(1, false), 0, 0);
  Stamp(c, PaintDevil(1, true), 32, 0);
  return Sheet(c);
}

IndexedImage MakeFire() {
  Canvas c(128, 64);
  const int dirs[4][2] = {
      {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};  // up-left, up-right, down-left, down-right
  for (int row = 0; row < 2; ++row)
    for (int frame = 0; frame < 4; ++frame)
      Stamp(c, PaintFireball(1, dirs[frame][0], dirs[frame][1], row == 1), frame * 32, row * 32);
  return Sheet(c);
}

}  // namespace assetgen
