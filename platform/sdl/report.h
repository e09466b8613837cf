// Debug output and message boxes, shown on the host in UTF-8.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

namespace platform::sdl {

// One line of debug output: the text, its one trailing line feed (if any) dropped, then one added.
std::string DebugLine(std::string_view utf8);
void WriteDebugOutput(const char* text_cp932);

// A modal box over `parent` (may be null); written to stderr when no box can be shown.
void ShowMessageBox(SDL_Window* parent, const char* text_cp932, const char* caption_cp932);

}  // namespace platform::sdl
