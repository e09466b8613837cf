// The program's texts where the arguments already are UTF-8 bytes and the standard streams need
// nothing done (Linux: as the program was started; the browser: its console).
#include "platform/host/console.h"

namespace host {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

bool ConnectConsole() { return true; }

void ShowTextBox(const std::string&, bool) {}

void ShowProblemBox(const std::string&) {}

bool RouteStandardError(const std::string&) { return false; }

}  // namespace host
