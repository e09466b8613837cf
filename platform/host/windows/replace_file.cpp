// Saves replaced whole on Windows. Windows has no stdio stream with hooks of its own, so the
// stream given out writes into a pipe; a thread copies what comes through into a temporary file
// beside the old one (written through to the disk), and when the stream is closed puts it in the
// old one's place with ReplaceFileW (MoveFileExW with write-through when there is none). Until
// then an open of the same file waits, so nothing reads a save half done.
#include "platform/host/replace_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <set>
#include <thread>

#include "platform/host/open_file.h"
#include "platform/host/windows/replace_file.h"
#include "platform/host/windows/wide.h"

namespace host {
namespace {

std::mutex saves_mutex;
std::condition_variable saves_done;
std::multiset<std::wstring> saves_pending;  // the targets, folded as Windows compares names

std::wstring Folded(std::wstring path) {
  for (wchar_t& c : path) c = c == L'/' ? L'\\' : static_cast<wchar_t>(towlower(c));
  return path;
}

void FinishSave(const std::wstring& target) {
  std::lock_guard lock(saves_mutex);
  saves_pending.erase(saves_pending.find(Folded(target)));
  saves_done.notify_all();
}

// A save still in flight when the program ends is finished first (a stream never closed is not
// waited for past a few seconds).
void WaitAtExit() {
  std::unique_lock lock(saves_mutex);
  saves_done.wait_for(lock, std::chrono::seconds(5), [] { return saves_pending.empty(); });
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"";
  return path.substr(0, slash + 1);
}

// Copies the pipe into the temporary file until the stream closes, then replaces the target.
void Copy(HANDLE pipe, HANDLE temporary, std::wstring temporary_name, std::wstring target) {
  bool whole = true;
  char buffer[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) break;  // closed
    DWORD put = 0;
    // A full disk: the new file is not whole, so it must not replace the old one; the rest is
    // still drained so the writer never blocks.
    if (whole && (!WriteFile(temporary, buffer, got, &put, nullptr) || put != got)) whole = false;
  }
  CloseHandle(pipe);
  whole = FlushFileBuffers(temporary) != 0 && whole;
  whole = CloseHandle(temporary) != 0 && whole;
  if (whole) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool replaced = attributes != INVALID_FILE_ATTRIBUTES &&
                          ReplaceFileW(target.c_str(), temporary_name.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    whole = replaced || MoveFileExW(temporary_name.c_str(), target.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!whole) DeleteFileW(temporary_name.c_str());
  FinishSave(target);
}

HANDLE CreateTemporary(const std::wstring& target, std::wstring& name) {
  static std::atomic<unsigned> counter{0};
  const std::wstring folder = FolderOf(target);
  const std::wstring base = target.substr(folder.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + L"." + base + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(counter.fetch_add(1)) + L".tmp";
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

namespace windows {

void WaitForSave(const std::string& path) {
  const std::wstring folded = Folded(Wide(path));
  std::unique_lock lock(saves_mutex);
  saves_done.wait(lock, [&] { return saves_pending.count(folded) == 0; });
}

}  // namespace windows

std::FILE* OpenReplacing(const std::string& path, const std::string& mode) {
  windows::WaitForSave(path);
  const std::wstring target = windows::Wide(path);
  // A stream that is also read ("w+") cannot go through a pipe: it is written in place.
  if (mode.find('+') != std::string::npos) return OpenFile(path, mode);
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
  std::wstring temporary_name;
  HANDLE temporary = CreateTemporary(target, temporary_name);
  if (temporary == INVALID_HANDLE_VALUE) {
    // A folder that cannot be written may still hold a file that can: written in place, as
    // before; where that fails too, the open fails.
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT) return OpenFile(path, mode);
    errno = code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND ? ENOENT : EIO;
    return nullptr;
  }
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  std::FILE* stream = nullptr;
  if (CreatePipe(&read_end, &write_end, nullptr, 1 << 16)) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_WRONLY | _O_BINARY);
    if (fd >= 0) {
      stream = _fdopen(fd, "wb");
      if (stream == nullptr) _close(fd);
    } else {
      CloseHandle(write_end);
    }
  }
  if (stream == nullptr) {
    if (read_end != nullptr) CloseHandle(read_end);
    CloseHandle(temporary);
    DeleteFileW(temporary_name.c_str());
    errno = EIO;
    return nullptr;
  }
  {
    static const bool registered = [] { return std::atexit(&WaitAtExit) == 0; }();
    (void)registered;
    std::lock_guard lock(saves_mutex);
    saves_pending.insert(Folded(target));
  }
  std::thread(&Copy, read_end, temporary, std::move(temporary_name), target).detach();
  return stream;
}

}  // namespace host
