// Finding the device contexts' default font, GNU Unifont JP, else Unifont.
#pragma once

#include <string>

namespace host {

// The file of "Unifont JP", else of "Unifont", as this host knows its fonts; empty when it knows
// neither (a substitute offered in their place does not count).
std::string FindDefaultFontFile();

}  // namespace host
