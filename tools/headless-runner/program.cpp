// The headless runner's program: a usage error is one line and exit code 2.
#include "tools/headless-runner/program.h"

#include <cstdio>

#include "tools/headless-runner/run.h"

namespace runner {

int RunProgram(const std::vector<std::string>& arguments) {
  std::string error;
  const auto options = ParseArguments(arguments, error);
  if (!options) {
    std::fprintf(stderr, "karuneo-headless: %s\n", error.c_str());
    return 2;
  }
  return Run(*options);
}

}  // namespace runner
