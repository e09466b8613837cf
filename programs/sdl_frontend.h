// The SDL backend as the game's program asks for it (app::Frontend): the window, presentation and
// keys from the options and the settings file, the sound's levels and SoundFont, the folders.
// The desktop's and the page's entries both run on it.
#pragma once

#include "app/program.h"

namespace programs {

app::Frontend SdlFrontend();

}  // namespace programs
