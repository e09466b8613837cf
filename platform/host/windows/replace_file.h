// What the Windows host's other files ask of its saves (replace_file.cpp).
#pragma once

#include <string>

namespace host::windows {

// Waits until every save of this file that is still being written is on disk, so whatever opens
// it next sees it whole.
void WaitForSave(const std::string& path);

// Removes the temporaries that saves of `target` killed before their end left beside it
// (stale_saves.cpp): only the game's own names, and only those no running save holds.
void RemoveStaleSaves(const std::wstring& target);

}  // namespace host::windows
