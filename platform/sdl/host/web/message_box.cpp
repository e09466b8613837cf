// Error boxes in the browser: SDL's message box, which there is the page's alert().
#include "platform/sdl/host/message_box.h"

#include <SDL.h>

namespace host {

bool ShowErrorBox(SDL_Window* parent, const std::string& text_utf8,
                  const std::string& caption_utf8) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption_utf8.c_str(), text_utf8.c_str(),
                                  parent) == 0;
}

}  // namespace host
