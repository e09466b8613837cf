// karuneo on the desktops (Linux, Windows): the game's program on the SDL backend.
#include "platform/host/console.h"
#include "programs/sdl_frontend.h"

int main(int argc, char** argv) {
  return app::RunProgram(host::ProgramArguments(argc, argv), programs::SdlFrontend());
}
