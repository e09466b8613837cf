// The flipped 8-bit picture through its palette, as the backends show it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/backend.h"

namespace soft {

// Writes width x height pixels as 0x00RRGGBB (XRGB8888, top byte zero), rows `out_pitch` pixels
// apart (0: packed, `picture.width`). Does nothing for a picture without pixels or palette.
void PaletteToRgb(const platform::Picture& picture, std::uint32_t* out, std::size_t out_pitch = 0);

}  // namespace soft
