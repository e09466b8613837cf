// What the Windows host's other files ask of its saves (replace_file.cpp).
#pragma once

#include <string>

namespace host::windows {

// Waits until every save of this file that is still being written is on disk, so whatever opens
// it next sees it whole.
void WaitForSave(const std::string& path);

}  // namespace host::windows
