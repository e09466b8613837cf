// Which of SDL's video drivers the real backend asks for.
#pragma once

namespace host {

// SDL_HINT_VIDEODRIVER's value, or null to let SDL choose; an explicit SDL_VIDEODRIVER wins.
const char* PreferredVideoDrivers();

}  // namespace host
