// karuneo in the browser: the game's program on the SDL backend, then exit() with its code. With
// ASYNCIFY, a main that returns after the program has once waited is not seen by the runtime (no
// atexit handlers, no exit code for the page); exit() is.
#include <cstdlib>

#include "platform/host/console.h"
#include "programs/sdl_frontend.h"

int main(int argc, char** argv) {
  std::exit(app::RunProgram(host::ProgramArguments(argc, argv), programs::SdlFrontend()));
}
