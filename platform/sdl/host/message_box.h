// Message boxes: the game's error boxes shown the way the host shows them.
#pragma once

#include <string>

struct SDL_Window;

namespace host {

// Shows an error box with one OK button over `parent` (null: none) and returns once it is closed;
// false when no box could be shown.
bool ShowErrorBox(SDL_Window* parent, const std::string& text_utf8,
                  const std::string& caption_utf8);

}  // namespace host
