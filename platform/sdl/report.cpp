#include "platform/sdl/report.h"

#include <cstdio>

#include "platform/text.h"

namespace platform::sdl {

std::string DebugLine(std::string_view utf8) {
  std::string line(utf8);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  line += '\n';
  return line;
}

void WriteDebugOutput(const char* text_cp932) {
  const std::string line = DebugLine(Cp932ToUtf8(text_cp932));
  // One write per line, so lines from other threads never interleave inside it.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void ShowMessageBox(SDL_Window* parent, const char* text_cp932, const char* caption_cp932) {
  const std::string text = Cp932ToUtf8(text_cp932);
  const std::string caption = Cp932ToUtf8(caption_cp932);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent) == 0)
    return;
  const std::string line = DebugLine(caption + ": " + text);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform::sdl
