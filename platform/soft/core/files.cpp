// Windows-style file names on the host: the backslash becomes the host's separator, and a relative
// name goes to the data or the save folder.
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/host/open_file.h"
#include "platform/host/replace_file.h"
#include "platform/soft/core/byte_order_mark.h"
#include "platform/soft/core/folders.h"
#include "platform/soft/core/state.h"
#include "platform/soft/file_hook.h"

namespace {

soft::FileOpenHook file_open_hook;

}  // namespace

namespace soft {
void SetFileOpenHook(FileOpenHook hook) { file_open_hook = std::move(hook); }
void ResetFileHook() { file_open_hook = nullptr; }
}  // namespace soft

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

namespace {

std::FILE* OpenHostFile(const char* name, const char* mode) {
  // Text and binary mode are the same on the host; "t" is Windows-only and dropped.
  std::string host_mode;
  for (const char* m = mode; *m != '\0'; ++m)
    if (*m != 't') host_mode += *m;
  const std::string path = HostPath(name);
  // A file written anew replaces the old one only once it is whole, so a failed save loses
  // nothing.
  if (host_mode[0] == 'w' && host_mode.find('x') == std::string::npos)
    return host::OpenReplacing(path, host_mode);
  std::FILE* file = host::OpenFile(path, host_mode);
  // Text read from the start skips the byte-order marks editors may write before a number.
  if (file != nullptr && host_mode == "r") file = soft::SkipByteOrderMarks(file);
  return file;
}

}  // namespace

std::FILE* fopen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  // Out of memory, a file cannot be opened, as with any other failure to open it.
  try {
    if (file_open_hook) return file_open_hook(name, mode, [=] { return OpenHostFile(name, mode); });
    return OpenHostFile(name, mode);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return nullptr;
  }
}

char* getcwd(char* buffer, int size) {
  // The working folder by its relative name, which works however long its full path is, even
  // past the 260 bytes a caller may offer.
  if (buffer == nullptr || size < 2) return nullptr;
  std::memcpy(buffer, ".", 2);
  return buffer;
}

}  // namespace crt
