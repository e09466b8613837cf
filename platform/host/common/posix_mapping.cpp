// Read-only files and their mappings on the POSIX hosts (Linux, the browser): descriptors and
// mmap.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/mapping.h"

namespace host {

FileId OpenForReading(const std::string& path, std::uint64_t& size) {
  // Non-blocking, so a FIFO is looked at and refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return kNoFile;
  struct stat info {};
  // A directory is not a file to Windows either.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kNoFile;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

bool SizeOf(FileId file, std::uint64_t& size) {
  struct stat info {};
  if (::fstat(static_cast<int>(file), &info) != 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

FileId Duplicate(FileId file) {
  const int fd = ::fcntl(static_cast<int>(file), F_DUPFD_CLOEXEC, 0);
  return fd < 0 ? kNoFile : fd;
}

void Close(FileId file) { ::close(static_cast<int>(file)); }

const void* MapView(FileId file, std::uint64_t offset, std::size_t length) {
  void* view = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, static_cast<int>(file),
                      static_cast<off_t>(offset));
  return view == MAP_FAILED ? nullptr : view;
}

bool UnmapView(const void* view, std::size_t length) {
  return ::munmap(const_cast<void*>(view), length) == 0;
}

}  // namespace host
