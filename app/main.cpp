// The windowed game: the SDL backend, then the same WinMain as everywhere.
#include "app/app.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  platform::sdl::Install();
  char command_line[] = "";
  return WinMain(nullptr, nullptr, command_line, 1);
}
