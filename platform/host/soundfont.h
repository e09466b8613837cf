// Where the music's General MIDI SoundFont is looked for when none is given.
#pragma once

#include <string>
#include <vector>

namespace host {

// The SoundFont files to try, best first; empty when this host has none to offer.
std::vector<std::string> SoundFontCandidates();

}  // namespace host
