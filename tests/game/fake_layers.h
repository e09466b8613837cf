// Recording stand-ins of the graphics, sound and music layers, so the game and the shell can be
// tested call by call on the headless platform.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace fake {

struct Call {
  std::string name;        // "DDBlt", "DDBltKey", "DDTextOut", "DSPlay", "DMPlayMidi", "Flip", ...
  std::string text;        // surfaces "dest<-src", texts, file names (UTF-8 for wide names)
  std::vector<long> nums;  // rectangles, colours, slots
};

// A named stand-in surface; Flip presents a blank picture to the headless backend, so its frame
// count and virtual clock advance as with the real display.
DirectDrawSurface* Surface(const std::string& name);
std::string NameOf(DirectDrawSurface* surface);

// Resets the log and the surfaces: the ten game surfaces, the back buffer and the primary.
void Reset();
std::vector<Call>& Log();
std::vector<Call> Calls(const std::string& name);
// The log's calls by name only, in order, leaving out the blits and texts.
std::vector<std::string> Sequence();

// Start-up results of the stand-ins (1 succeeds).
struct Results {
  int dd_init = 1;
  int ds_init = 1;
  int dm_init = 1;
  int dm_init_desc = 1;
  std::string failing_bitmap;  // DDRegisterSurface of this file fails as the registry does
};
Results& StartResults();

}  // namespace fake
