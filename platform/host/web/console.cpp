// The browser program's texts: the page gives the arguments in UTF-8, and standard output and
// error go to the browser's console.
#include "platform/host/console.h"

namespace host {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

bool ConnectConsole() { return true; }

void ShowTextBox(const std::string&, bool) {}

}  // namespace host
