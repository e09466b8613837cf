// The system's language, for the texts' `auto`. Asked by app/session.cpp before the game starts.
#pragma once

#include <string>
#include <vector>

namespace host {

// The languages the system's user reads, best first, as the system names them ("ja_JP.UTF-8",
// "en-US"); empty when it names none (English then).
std::vector<std::string> SystemLanguages();

}  // namespace host
