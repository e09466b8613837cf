// Opening files on Windows: the UTF-8 path as UTF-16 (_wfopen), always in binary mode, since the
// game's text mode must read and write the same bytes as everywhere else.
#include "platform/host/open_file.h"

#include "platform/host/windows/wide.h"

namespace host {

std::FILE* OpenFile(const std::string& path, const std::string& mode) {
  windows::WaitForSave(path);
  // "e" (close on exec) is Windows' "N" (not inherited by child processes).
  std::string binary;
  for (char c : mode)
    if (c == 'e')
      binary += 'N';
    else if (c != 't' && c != 'b')
      binary += c;
  binary += 'b';
  return _wfopen(windows::Wide(path).c_str(), windows::Wide(binary).c_str());
}

}  // namespace host
