// karuneo-headless: the real WinMain on the headless backend, in the working directory it is
// started from. Same arguments, same files, same output.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/console.h"
#include "tools/headless-runner/run.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      runner::ParseArguments(host::ProgramArguments(argc, argv), error);
  if (!options) {
    std::fprintf(stderr, "karuneo-headless: %s\n", error.c_str());
    return 2;
  }
  return runner::Run(*options);
}
