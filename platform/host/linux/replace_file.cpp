// Saves on Linux: the POSIX replacement (common/posix_replace_file.cpp), and the folder synced
// after the rename, so the rename itself is on disk.
#include <fcntl.h>
#include <unistd.h>

#include "platform/host/common/posix_replace_file.h"

namespace host::posix {

void KeepReplacement(const std::string&, const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace host::posix
