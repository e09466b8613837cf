// Opening files on Windows: the UTF-8 path as UTF-16 (_wfopen), always in binary mode, since the
// game's text mode must read and write the same bytes as everywhere else. A folder never opens,
// and what is opened for reading must be a file on a disk (not NUL, CON or a pipe).
#include "platform/host/open_file.h"

#include <io.h>
#include <windows.h>

#include "platform/host/windows/wide.h"

namespace host {

std::FILE* OpenFile(const std::string& path, const std::string& mode) {
  if (mode.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  const std::wstring name = windows::Wide(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return nullptr;
  }
  // "e" (close on exec) is Windows' "N" (not inherited by child processes).
  std::string binary;
  for (char c : mode)
    if (c == 'e')
      binary += 'N';
    else if (c != 't' && c != 'b')
      binary += c;
  binary += 'b';
  std::FILE* file = _wfopen(name.c_str(), windows::Wide(binary).c_str());
  if (file != nullptr && mode[0] == 'r' && mode.find('+') == std::string::npos &&
      GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    std::fclose(file);
    errno = ENXIO;
    return nullptr;
  }
  return file;
}

}  // namespace host
