// Test and backend controls of the software display, below the seam: lost surfaces, the font
// file, and counts of live objects.
//
// Every display operation first asks soft::TakeFault (platform/soft/faults.h) with its name and
// fails with the injected code: "DirectDrawCreate", "SetCooperativeLevel", "SetDisplayMode",
// "CreateSurface", "GetAttachedSurface", "CreateClipper", "SetHWnd", "SetClipper",
// "CreatePalette", "SetPalette", "SetEntries", "Blt", "Flip", "GetDC", "Lock", "IsLost",
// "Restore", "SetColorKey". An injected "IsLost" code is what IsLost returns.
#pragma once

#include <string>

#include "platform/display.h"

namespace soft {

// Loses every live surface (as when the program loses the screen); Restore brings each back.
void MarkAllSurfacesLost();
// Loses one surface; on a primary the back buffer goes with it.
void MarkSurfaceLost(DirectDrawSurface* surface);

// The font the device contexts draw text with (empty: the default, GNU Unifont JP or else Unifont,
// found through fontconfig). Setting it drops the loaded font and its glyphs; a font that cannot
// be had means no text, said once in debug output.
void SetFontPath(std::string path);
// Loads the font now; empty when it is ready, else why not (for a program to say at start).
std::string FontProblem();

struct LiveDisplayObjects {
  int direct_draws = 0;
  int surfaces = 0;  // a primary with its back buffer counts two
  int clippers = 0;
  int palettes = 0;
};
LiveDisplayObjects CountLiveDisplayObjects();

}  // namespace soft
