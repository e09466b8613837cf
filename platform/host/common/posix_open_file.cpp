// Opening files on the POSIX hosts (Linux, the browser): file names are bytes, and text and binary
// mode are the same. The open never waits: a FIFO or a device is looked at before anything is read
// from it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host/common/posix_signals.h"
#include "platform/host/open_file.h"

namespace host {

void IgnoreFileSizeSignal() {
  // Past a file-size limit (ulimit -f) a write then fails, and the failure paths keep the old
  // file, where the signal's default would end the program with a temporary left behind.
  static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

std::FILE* OpenFile(const std::string& path, const std::string& mode) {
  if (mode.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  const bool update = mode.find('+') != std::string::npos;
  int flags = O_CLOEXEC | O_NONBLOCK;
  std::string stdio_mode(1, mode[0]);
  if (update) stdio_mode += '+';
  switch (mode[0]) {
    case 'r':
      flags |= update ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      errno = EINVAL;
      return nullptr;
  }
  if (mode.find('x') != std::string::npos) flags |= O_EXCL;
  if (mode[0] != 'r' || update) IgnoreFileSizeSignal();
  // Non-blocking, so a FIFO opens at once (or, for writing with no reader, fails at once).
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  int refusal = 0;
  if (::fstat(fd, &info) != 0)
    refusal = errno;
  else if (S_ISDIR(info.st_mode))
    refusal = EISDIR;
  else if (mode[0] == 'r' && !S_ISREG(info.st_mode))
    refusal = ENXIO;  // what is read is a file: never a FIFO, a device or a socket
  if (refusal == 0) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) refusal = errno;
  }
  std::FILE* file = refusal == 0 ? ::fdopen(fd, stdio_mode.c_str()) : nullptr;
  if (file == nullptr) {
    if (refusal == 0) refusal = errno;
    ::close(fd);
    errno = refusal;
  }
  return file;
}

}  // namespace host
