// The headless runner's program: its arguments, then one whole run (run.h).
#pragma once

#include <string>
#include <vector>

namespace runner {

// `arguments`: after the program's name, in UTF-8. Returns the program's exit code: 2 for a usage
// error, else the run's.
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace runner
