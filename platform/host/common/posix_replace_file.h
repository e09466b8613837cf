// What a POSIX host adds to a save once its temporary has been renamed over the old file
// (posix_replace_file.cpp): Linux syncs the folder, the browser writes the file out to IndexedDB.
#pragma once

#include <string>

namespace host::posix {

// `target` is the file just replaced, `folder` the folder holding it.
void KeepReplacement(const std::string& target, const std::string& folder);

}  // namespace host::posix
