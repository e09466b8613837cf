// The choice of the hosts that synthesise with FluidSynth (Linux, the browser): the first of the
// host's SoundFonts that loads.
#pragma once

#include <string>
#include <vector>

#include "platform/host/synth.h"

namespace host {

// `candidates`: the SoundFonts to try, best first; `chosen`: the one candidate is the player's.
SynthChoice ChooseFluidSynth(const std::vector<std::string>& candidates, bool chosen,
                             int sample_rate);

// From the first synthesiser on, the libraries' messages are kept for TakeLibraryMessages (once per
// process; fluidsynth_log.cpp).
void RouteLibraryMessages();

}  // namespace host
