// Windows-style file names on the host: the backslash becomes the host's separator.
#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/soft/core/state.h"
#include "platform/soft/file_hook.h"

namespace {

soft::FileOpenHook file_open_hook;

std::FILE* OpenNormally(const char* name, const char* mode) {
  // Text and binary mode are the same on the host; "t" is Windows-only and dropped.
  std::string host_mode;
  for (const char* m = mode; *m != '\0'; ++m)
    if (*m != 't') host_mode += *m;
  return std::fopen(crt::HostPath(name).c_str(), host_mode.c_str());
}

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
  return path;
}

std::FILE* fopen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  if (file_open_hook) return file_open_hook(name, mode, [=] { return OpenNormally(name, mode); });
  return OpenNormally(name, mode);
}

char* getcwd(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return nullptr;
  return ::getcwd(buffer, static_cast<std::size_t>(size));
}

}  // namespace crt
