// The 8-bit picture through its palette into 32-bit pixels (0x00RRGGBB).
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace platform::sdl {

// `out_pitch` is in bytes, as SDL gives it.
void ConvertPicture(const Picture& picture, std::uint32_t* out, int out_pitch);

}  // namespace platform::sdl
