// Saving in the browser: the new file is written beside the old one and renamed over it when
// whole, as on the desktop, and then the save folder is written out to IndexedDB, where it
// outlives the page.
#include "platform/host/replace_file.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

namespace host {
namespace {

struct Replacement {
  int fd = -1;
  std::string temporary;
  std::string target;
  bool failed = false;
};

// The page syncs one at a time and counts the syncs (window.karuneo.savesSynced).
EM_JS(void, SyncSavesToBrowserStorage, (), {
  if (globalThis.karuneo && globalThis.karuneo.saveWritten) globalThis.karuneo.saveWritten();
});

ssize_t Read(void* cookie, char* buffer, std::size_t size) {
  return ::read(static_cast<Replacement*>(cookie)->fd, buffer, size);
}

ssize_t Write(void* cookie, const char* buffer, std::size_t size) {
  auto* replacement = static_cast<Replacement*>(cookie);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(replacement->fd, buffer + done, size - done);
    if (n <= 0) {
      replacement->failed = true;  // not whole: it must not replace the old file
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

int Seek(void* cookie, off_t* offset, int whence) {
  const off_t at = ::lseek(static_cast<Replacement*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int Close(void* cookie) {
  std::unique_ptr<Replacement> replacement(static_cast<Replacement*>(cookie));
  bool whole = !replacement->failed;
  int error = whole ? 0 : EIO;
  if (::close(replacement->fd) != 0 && whole) {
    whole = false;
    error = errno;
  }
  if (whole && ::rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0) {
    whole = false;
    error = errno;
  }
  if (!whole) {
    ::unlink(replacement->temporary.c_str());
    errno = error;
    return -1;
  }
  SyncSavesToBrowserStorage();
  return 0;
}

}  // namespace

std::FILE* OpenReplacing(const std::string& path, const std::string& mode) {
  static std::atomic<unsigned> counter{0};
  auto replacement = std::make_unique<Replacement>();
  replacement->target = path;
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const int flags = (mode.find('+') != std::string::npos ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL;
  for (int attempt = 0; attempt < 100 && replacement->fd < 0; ++attempt) {
    replacement->temporary = folder + "." + base + "." + std::to_string(counter.fetch_add(1));
    replacement->fd = ::open(replacement->temporary.c_str(), flags, 0666);
    if (replacement->fd < 0 && errno != EEXIST) return nullptr;
  }
  if (replacement->fd < 0) return nullptr;
  const cookie_io_functions_t functions{&Read, &Write, &Seek, &Close};
  std::FILE* stream = ::fopencookie(replacement.get(), mode.c_str(), functions);
  if (stream == nullptr) {
    const int error = errno;
    ::close(replacement->fd);
    ::unlink(replacement->temporary.c_str());
    errno = error;
    return nullptr;
  }
  replacement.release();  // Close owns it now
  return stream;
}

}  // namespace host
