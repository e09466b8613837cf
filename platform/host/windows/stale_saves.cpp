// Temporaries that killed saves left beside a score file, removed by the next save of that file.
#include <windows.h>

#include <cwctype>
#include <string>

#include "platform/host/windows/stale_saves.h"

namespace host::windows {
namespace {

bool SameLetters(const std::wstring& a, std::size_t at, const std::wstring& b) {
  if (a.size() < at + b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (towlower(a[at + i]) != towlower(b[i])) return false;
  return true;
}

// Whether `name` is a temporary a save of `base` makes, the whole name: ".BASE.PID.COUNT.tmp"
// (both numbers decimal); its PID in `pid`.
bool IsTemporaryName(const std::wstring& name, const std::wstring& base, unsigned long& pid) {
  const std::wstring prefix = L"." + base + L".";
  if (!SameLetters(name, 0, prefix)) return false;
  std::size_t at = prefix.size();
  auto number = [&](unsigned long& value) {
    const std::size_t from = at;
    value = 0;
    while (at < name.size() && at - from < 10 && name[at] >= L'0' && name[at] <= L'9')
      value = value * 10 + static_cast<unsigned long>(name[at++] - L'0');
    return at > from;
  };
  unsigned long count = 0;
  if (!number(pid) || at >= name.size() || name[at++] != L'.') return false;
  return number(count) && at + 4 == name.size() && SameLetters(name, at, L".tmp");
}

// A process of that PID runs (or may: one that cannot be asked about counts as running).
bool Running(unsigned long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace

void RemoveStaleSaves(const std::wstring& target) {
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring base = slash == std::wstring::npos ? target : target.substr(slash + 1);
  WIN32_FIND_DATAW found;
  HANDLE listing = FindFirstFileW((folder + L"." + base + L".*.tmp").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    unsigned long pid = 0;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !IsTemporaryName(found.cFileName, base, pid) || Running(pid))
      continue;
    // A writer keeps its temporary open, shared with no one, until it is in place: then it
    // cannot be deleted, which is the proof that a temporary that can be has no writer left.
    DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
}

}  // namespace host::windows
