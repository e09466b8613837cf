// Windows-style file names on the host: the backslash becomes the host's separator, and a relative
// name goes to the data or the save folder.
#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/soft/core/folders.h"

namespace crt {

std::string HostPath(const char* name) {
  std::string path = name != nullptr ? name : "";
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || path.front() == '/') return path;
  // "./midi/title.mid" (the music loader's search directory joined with a name) is "midi/...".
  std::size_t start = 0;
  while (path.compare(start, 2, "./") == 0) start += 2;
  return soft::PlaceRelativeName(path.substr(start));
}

std::FILE* fopen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  // Text and binary mode are the same on the host; "t" is Windows-only and dropped.
  std::string host_mode;
  for (const char* m = mode; *m != '\0'; ++m)
    if (*m != 't') host_mode += *m;
  return std::fopen(HostPath(name).c_str(), host_mode.c_str());
}

char* getcwd(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return nullptr;
  return ::getcwd(buffer, static_cast<std::size_t>(size));
}

}  // namespace crt
