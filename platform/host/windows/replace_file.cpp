// Saves replaced whole on Windows. The stream given out writes a temporary file beside the old one
// (written through to the disk); the program's fclose, linked in its place (-Wl,--wrap=fclose, in
// this host's CMakeLists.txt, since Windows' stdio has no streams of one's own), closes it and
// puts it in the old one's place with ReplaceFileW (MoveFileExW with write-through when there is
// none). A failed write, flush or replacement removes the temporary, keeps the old file and makes
// fclose fail, as on every host.
#include "platform/host/replace_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/host/open_file.h"
#include "platform/host/windows/stale_saves.h"
#include "platform/host/windows/wide.h"

namespace host {
namespace {

struct Replacement {
  std::wstring temporary;
  std::wstring target;
};

std::mutex replacements_mutex;
std::unordered_map<std::FILE*, Replacement>& Replacements() {
  static auto* replacements = new std::unordered_map<std::FILE*, Replacement>();
  return *replacements;
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"";
  return path.substr(0, slash + 1);
}

HANDLE CreateTemporary(const std::wstring& target, bool readable, std::wstring& name) {
  static std::atomic<unsigned> counter{0};
  const std::wstring folder = FolderOf(target);
  const std::wstring base = target.substr(folder.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + L"." + base + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(counter.fetch_add(1)) + L".tmp";
    HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE | (readable ? GENERIC_READ : 0), 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool PutInPlace(const Replacement& replacement) {
  const DWORD attributes = GetFileAttributesW(replacement.target.c_str());
  // Only a file is replaced: what has taken its name since (a folder) stays.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      ReplaceFileW(replacement.target.c_str(), replacement.temporary.c_str(), nullptr,
                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0)
    return true;
  return MoveFileExW(replacement.temporary.c_str(), replacement.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

std::FILE* OpenReplacing(const std::string& path, const std::string& mode) {
  const std::wstring target = windows::Wide(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Only a plain file is replaced; a file that may not be written is refused now, as fopen
    // would refuse it.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return OpenFile(path, mode);
    HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      errno = EACCES;
      return nullptr;
    }
    CloseHandle(probe);
  }
  const bool readable = mode.find('+') != std::string::npos;
  Replacement replacement{L"", target};
  windows::RemoveStaleSaves(target);
  HANDLE temporary = CreateTemporary(target, readable, replacement.temporary);
  if (temporary == INVALID_HANDLE_VALUE) {
    // A folder that cannot be written may still hold a file that can: written in place, as
    // before; where that fails too, the open fails.
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT) return OpenFile(path, mode);
    errno = code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND ? ENOENT : EIO;
    return nullptr;
  }
  std::FILE* stream = nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(temporary),
                                 (readable ? _O_RDWR : _O_WRONLY) | _O_BINARY);
  if (fd >= 0) {
    stream = _fdopen(fd, readable ? "w+b" : "wb");
    if (stream == nullptr) _close(fd);
  } else {
    CloseHandle(temporary);
  }
  if (stream == nullptr) {
    DeleteFileW(replacement.temporary.c_str());
    errno = EIO;
    return nullptr;
  }
  std::lock_guard lock(replacements_mutex);
  Replacements()[stream] = std::move(replacement);
  return stream;
}

}  // namespace host

// Every fclose of the program comes here; a stream of OpenReplacing's is put in place.
extern "C" int __real_fclose(std::FILE* stream);
extern "C" int __wrap_fclose(std::FILE* stream) {
  host::Replacement replacement;
  {
    std::lock_guard lock(host::replacements_mutex);
    auto& replacements = host::Replacements();
    const auto it = replacements.find(stream);
    if (it == replacements.end()) return __real_fclose(stream);
    replacement = std::move(it->second);
    replacements.erase(it);
  }
  // A full disk or a failed write: the new file is not whole, so it must not replace the old one.
  bool whole = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  whole = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0 && whole;
  whole = __real_fclose(stream) == 0 && whole;
  whole = whole && host::PutInPlace(replacement);
  if (!whole) {
    DeleteFileW(replacement.temporary.c_str());
    errno = EIO;
    return EOF;
  }
  return 0;
}
