// The game's icon for desktop menus and launchers, painted from the same figures as the sprites,
// and its PNG encoding.
#pragma once

#include <vector>

#include "canvas.h"
#include "files.h"

namespace assetgen {

// The sizes the desktop's icon theme gets, in pixels (square); 16 and 32 also make Windows' icon.
inline const std::vector<int> kIconSizes = {16, 32, 48, 64, 128, 256};

// The guarded ship in a round window on the arena, a devil and the fireball heading for it, on a
// transparent square of `size` pixels. Each size is painted directly, not scaled from another;
// 32 pixels and less are drawn plainer, for the title bar and file lists.
Canvas PaintIcon(int size);

// 8-bit RGBA PNG of a canvas (colours as painted, alpha as covered); empty on failure.
Bytes EncodePng(const Canvas& canvas);

}  // namespace assetgen
