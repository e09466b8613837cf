// Saves in the browser: the POSIX replacement (common/posix_replace_file.cpp) in the save folder
// that the page mounts on IndexedDB, and then the page told which file to write out there, where
// it outlives the page.
#include <emscripten.h>

#include "platform/host/common/posix_replace_file.h"

namespace {

// The page writes saves out one at a time and counts them (window.karuneo.savesSynced).
EM_JS(void, TellPageSaveWritten, (const char* path), {
  if (globalThis.karuneo && globalThis.karuneo.saveWritten)
    globalThis.karuneo.saveWritten(UTF8ToString(path));
});

}  // namespace

namespace host::posix {

void KeepReplacement(const std::string& target, const std::string&) {
  TellPageSaveWritten(target.c_str());
}

}  // namespace host::posix
