// Saves replaced whole on the POSIX hosts (Linux, the browser): a temporary beside the old file
// behind a stdio stream (fopencookie), synced and renamed over it when the stream closes; then the
// host makes the rename last (posix_replace_file.h).
#include "platform/host/common/posix_replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/host/common/posix_signals.h"
#include "platform/host/open_file.h"
#include "platform/host/replace_file.h"

namespace host {
namespace {

struct Replacement {
  int fd;
  int lock = -1;          // the temporary's lock, held until it is renamed or removed
  std::string temporary;  // empty: the target itself is written over (see OpenInPlace)
  std::string target;
  bool failed = false;
  off_t end = 0;  // in place: the furthest byte written
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name finally stands for: a link to the score file is kept, and its target replaced.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(n));
    path =
        link[0] == '/' || path.find('/') == std::string::npos ? link : FolderOf(path) + "/" + link;
  }
  return path;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file beside `target`, made with the rights a new file gets (0666 less the umask), and
// locked for as long as it is written: the lock is what tells a neighbour's clean-up that its
// writer lives (a PID says nothing across PID namespaces). `lock` gets a second descriptor that
// holds the lock after the file is closed, until it is renamed.
int CreateTemporary(const std::string& target, bool readable, std::string& name, int& lock) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  const auto slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const int flags = (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%d.%llx.%u", static_cast<int>(::getpid()),
                  stamp & 0xFFFFFF, counter.fetch_add(1));
    name = (folder == "." && slash == std::string::npos ? "" : folder + "/") + "." + base + suffix;
    const int fd = ::open(name.c_str(), flags, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return fd;
      continue;
    }
    // A clean-up may have taken the file between its making and the lock: then it is gone, and
    // another is made. (A file system without locks keeps the file unlocked, and no clean-up
    // removes an unlocked-looking file it cannot lock either.)
    if (::flock(fd, LOCK_EX) == 0) {
      struct stat made {
      }, named{};
      if (::fstat(fd, &made) != 0 || ::lstat(name.c_str(), &named) != 0 || !SameFile(made, named)) {
        ::close(fd);
        continue;
      }
    }
    lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);  // not passed on to a program started meanwhile
    return fd;
  }
  return -1;
}

void Unlock(Replacement& replacement) {
  if (replacement.lock >= 0) ::close(replacement.lock);
  replacement.lock = -1;
}

ssize_t Read(void* cookie, char* buffer, std::size_t size) {
  auto* replacement = static_cast<Replacement*>(cookie);
  for (;;) {
    const ssize_t n = ::read(replacement->fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

ssize_t Write(void* cookie, const char* buffer, std::size_t size) {
  auto* replacement = static_cast<Replacement*>(cookie);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(replacement->fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A file-size limit, a full disk: the new file is not whole, so it must not replace the
      // old one.
      replacement->failed = true;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  if (replacement->temporary.empty()) {
    const off_t at = ::lseek(replacement->fd, 0, SEEK_CUR);
    if (at > replacement->end) replacement->end = at;
  }
  return static_cast<ssize_t>(size);
}

// glibc passes an off64_t, the browser's C library an off_t: the same 64 bits.
template <typename Offset>
int Seek(void* cookie, Offset* offset, int whence) {
  auto* replacement = static_cast<Replacement*>(cookie);
  const off_t at = ::lseek(replacement->fd, static_cast<off_t>(*offset), whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int Close(void* cookie) {
  std::unique_ptr<Replacement> replacement(static_cast<Replacement*>(cookie));
  if (replacement->temporary.empty()) {
    // Written over in place: the file is cut to the new bytes only once they are all there.
    bool whole = !replacement->failed && ::ftruncate(replacement->fd, replacement->end) == 0 &&
                 ::fsync(replacement->fd) == 0;
    int error = whole ? 0 : (replacement->failed ? EIO : errno);
    if (::close(replacement->fd) != 0 && whole) {
      whole = false;
      error = errno;
    }
    errno = error;
    return whole ? 0 : -1;
  }
  bool whole = !replacement->failed && ::fsync(replacement->fd) == 0;
  int error = whole ? 0 : (replacement->failed ? EIO : errno);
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
    Unlock(*replacement);
    errno = error;
    return -1;
  }
  Unlock(*replacement);
  posix::KeepReplacement(replacement->target, FolderOf(replacement->target));
  return 0;
}

// Whether `name` is a temporary CreateTemporary makes for `base`, the whole name:
// ".BASE.PID.STAMP.COUNT" (decimal PID, hexadecimal stamp, decimal count); its PID in `pid`.
bool IsTemporaryName(const std::string& name, const std::string& base, long& pid) {
  const std::string prefix = "." + base + ".";
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t at = prefix.size();
  auto field = [&](bool hex, std::size_t most) {
    const std::size_t from = at;
    while (at < name.size() && at - from < most &&
           ((name[at] >= '0' && name[at] <= '9') || (hex && name[at] >= 'a' && name[at] <= 'f')))
      ++at;
    return at > from;
  };
  const std::size_t pid_at = at;
  if (!field(false, 10) || at >= name.size() || name[at++] != '.') return false;
  pid = std::strtol(name.c_str() + pid_at, nullptr, 10);
  if (!field(true, 6) || at >= name.size() || name[at++] != '.') return false;
  return field(false, 10) && at == name.size() && pid > 0;
}

// Temporaries of saves that never finished (a process killed while saving): only the game's own,
// and only those proved dead: a writer holds its temporary's lock to the end, so a temporary
// whose lock is taken at once has none. A PID alive here is left alone as well.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const auto slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    long pid = 0;
    if (!IsTemporaryName(name, base, pid)) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const int fd =
        ::openat(::dirfd(listing), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {
    }, named{};
    // The lock is kept while the name is checked again and removed, so a writer that made the
    // file just now finds it gone once it has the lock, and makes another.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::fstatat(::dirfd(listing), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(held, named))
      ::unlinkat(::dirfd(listing), name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(listing);
}

// The file written over where it is, when no temporary can be made beside it (a folder that may
// not be written holding a file that may): nothing is cut before the new bytes are written.
std::FILE* OpenInPlace(const std::string& target, const std::string& mode) {
  const bool readable = mode.find('+') != std::string::npos;
  const int fd = ::open(target.c_str(), (readable ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  auto replacement = std::make_unique<Replacement>();
  replacement->fd = fd;
  replacement->target = target;
  const cookie_io_functions_t functions{&Read, &Write, &Seek, &Close};
  std::FILE* stream = ::fopencookie(replacement.get(), mode.c_str(), functions);
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  replacement.release();  // Close owns it now
  return stream;
}

}  // namespace

std::FILE* OpenReplacing(const std::string& path, const std::string& mode) {
  IgnoreFileSizeSignal();
  const std::string target = FollowLinks(path);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  // Only a plain file can be replaced; anything else (a device, a pipe) is written as it is.
  if (exists && !S_ISREG(info.st_mode)) return OpenFile(path, mode);
  if (exists) {
    // A file that may not be written is refused now, as fopen would refuse it.
    const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) return nullptr;
    ::close(probe);
  }

  auto replacement = std::make_unique<Replacement>();
  replacement->target = target;
  const bool readable = mode.find('+') != std::string::npos;
  RemoveStaleTemporaries(target);
  replacement->fd = CreateTemporary(target, readable, replacement->temporary, replacement->lock);
  if (replacement->fd < 0) {
    // A folder that cannot be written may still hold a file that can: written in place, as
    // before; where that fails too, fopen fails as it always did.
    if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENAMETOOLONG)
      return exists ? OpenInPlace(target, mode) : OpenFile(path, mode);
    return nullptr;
  }
  // The new file keeps the old one's rights.
  if (exists) ::fchmod(replacement->fd, info.st_mode & 07777);

  const cookie_io_functions_t functions{&Read, &Write, &Seek, &Close};
  std::FILE* stream = ::fopencookie(replacement.get(), mode.c_str(), functions);
  if (stream == nullptr) {
    const int error = errno;
    ::close(replacement->fd);
    ::unlink(replacement->temporary.c_str());
    Unlock(*replacement);
    errno = error;
    return nullptr;
  }
  replacement.release();  // Close owns it now
  return stream;
}

}  // namespace host
