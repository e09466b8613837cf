// The Linux program's texts: its arguments are already UTF-8 bytes, and its standard streams are
// whatever it was started with.
#include "platform/host/console.h"

namespace host {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

bool ConnectConsole() { return true; }

void ShowTextBox(const std::string&, bool) {}

}  // namespace host
