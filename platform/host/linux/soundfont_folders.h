// Where Linux looks for the music's General MIDI SoundFont when none is given (synth.cpp): the
// SoundFont folders of the desktop's data folders, as Linux distributions install them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host::xdg {

// Reads an environment variable; null when it is not set.
using Environment = std::function<const char*(const char*)>;

// sounds/sf2 and soundfonts in each data folder: $XDG_DATA_HOME (else ~/.local/share), then
// $XDG_DATA_DIRS (else /usr/local/share:/usr/share), with /usr/share always among them. Relative
// entries are ignored, as the desktop ignores them; no folder comes twice.
std::vector<std::string> SoundFontFolders(const Environment& environment);

// The files to try, in order: default-GM.sf2 (the system's chosen General MIDI set) in every
// folder, then the well-known sets FluidR3_GM.sf2 and TimGM6mb.sf2, then any other .sf2 by name.
std::vector<std::string> SoundFontCandidates(const std::vector<std::string>& folders);

}  // namespace host::xdg
