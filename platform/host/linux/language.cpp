// The system's language on Linux: the locale of messages as the environment sets it, LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set and not empty (as setlocale would take it).
#include "platform/host/language.h"

#include <cstdlib>

namespace host {

std::vector<std::string> SystemLanguages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return {value};
  }
  return {};
}

}  // namespace host
