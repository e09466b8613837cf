// Windows plays the music on its own MIDI synthesiser and has no SoundFont to look for: the one
// candidate names the MIDI output, which the synthesiser opens whatever it is given.
#include "platform/host/soundfont.h"

namespace host {

std::vector<std::string> SoundFontCandidates() { return {"the Windows MIDI output"}; }

}  // namespace host
