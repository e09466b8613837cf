// karuneo in the browser: the game's program on the SDL backend, then exit() with its code. With
// ASYNCIFY, a main that returns after the program has once waited is not seen by the runtime (no
// atexit handlers, no exit code for the page); exit() is.
// The exit is made from a timer of its own: resumed from a frame's wait, exit()'s ExitStatus
// would reject a promise of the runtime's, which Firefox reports as an uncaught exception.
#include <emscripten.h>

#include <cstdlib>

#include "platform/host/console.h"
#include "programs/sdl_frontend.h"

int main(int argc, char** argv) {
  const int code = app::RunProgram(host::ProgramArguments(argc, argv), programs::SdlFrontend());
  emscripten_sleep(0);
  std::exit(code);
}
