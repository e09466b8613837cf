// karuneo-headless: the real WinMain on the headless backend (tools/headless-runner/), in the
// working directory it is started from. Same arguments, same files, same output.
#include "platform/host/console.h"
#include "tools/headless-runner/program.h"

int main(int argc, char** argv) { return runner::RunProgram(host::ProgramArguments(argc, argv)); }
