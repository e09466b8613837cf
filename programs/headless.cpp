// karuneo-headless: the real WinMain on the headless backend (tools/headless-runner/), with the
// game's files found as the game finds them. Same arguments, same files, same output.
#include "platform/host/console.h"
#include "tools/headless-runner/program.h"

int main(int argc, char** argv) { return runner::RunProgram(host::ProgramArguments(argc, argv)); }
