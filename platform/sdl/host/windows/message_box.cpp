// Error boxes on Windows: a real Windows message box (MessageBoxW), owned by the game's window.
#include "platform/sdl/host/message_box.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "platform/host/windows/wide.h"

namespace host {

bool ShowErrorBox(SDL_Window* parent, const std::string& text_utf8,
                  const std::string& caption_utf8) {
  HWND owner = nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (parent != nullptr && SDL_GetWindowWMInfo(parent, &info) &&
      info.subsystem == SDL_SYSWM_WINDOWS)
    owner = info.info.win.window;
  return MessageBoxW(owner, windows::Wide(text_utf8).c_str(), windows::Wide(caption_utf8).c_str(),
                     MB_OK | MB_ICONERROR | MB_SETFOREGROUND) != 0;
}

}  // namespace host
