// The clean-up of killed saves' temporaries on Windows (stale_saves.cpp), asked for by the saves
// (replace_file.cpp).
#pragma once

#include <string>

namespace host::windows {

// Removes the temporaries that saves of `target` killed before their end left beside it: only
// the game's own names, and only those no running save holds.
void RemoveStaleSaves(const std::wstring& target);

}  // namespace host::windows
