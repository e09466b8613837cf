// The Windows folders: the data in data\ beside the program, the saves, the settings and the log
// in %APPDATA%\Karuneo (or beside a portable copy), a working folder holding bmp\ keeping the
// game's files (as the original game kept them). Paths are UTF-8 here and UTF-16 at every call
// into Windows.
#include "platform/host/folders.h"

#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "platform/host/open_file.h"
#include "platform/host/windows/wide.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using windows::Narrow;
using windows::Wide;

fs::path PathOf(const std::string& utf8) { return fs::path(Wide(utf8)); }
std::string Utf8Of(const fs::path& path) { return Narrow(path.wstring()); }

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) out = Narrow(path);
  // Windows wants this freed even when the call failed; freeing null does nothing.
  CoTaskMemFree(path);
  return out;
}

}  // namespace

Folders ChooseFolders(const FolderQuery& query) {
  Folders folders;
  const fs::path program =
      query.executable.empty() ? fs::path() : PathOf(query.executable).parent_path();
  // The player's own files: in %APPDATA%\Karuneo, or beside the program in a copy that says it
  // is portable (a USB stick's), by a portable.txt or its settings file there.
  std::error_code error;
  const bool portable = !program.empty() && (fs::exists(program / L"portable.txt", error) ||
                                             fs::exists(program / L"karuneo.conf", error));
  const fs::path own = portable                    ? program
                       : query.user_data.empty()   ? fs::path()
                                                   : PathOf(query.user_data) / L"Karuneo";
  if (!own.empty()) {
    folders.settings_file = Utf8Of(own / L"karuneo.conf");
    folders.log_file = Utf8Of(own / L"karuneo.log");
  }
  const bool classic = !query.working.empty() && IsFolder(PathOf(query.working) / "bmp");
  if (!classic) {
    if (!program.empty()) {
      if (IsFolder(program / "data" / "bmp"))
        folders.data = Utf8Of(program / "data");
      else if (IsFolder(program / "bmp"))
        folders.data = Utf8Of(program);
    }
    if (!own.empty()) folders.save = Utf8Of(own);
  }
  return folders;
}

FolderQuery QueryThisProcess() {
  FolderQuery query;
  std::error_code error;
  query.working = Utf8Of(fs::current_path(error));
  std::wstring exe(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  if (n > 0 && n < exe.size()) query.executable = Narrow(exe.substr(0, n));
  // The roaming application data folder (%APPDATA%), for the saves and the settings alike.
  query.user_data = KnownFolder(FOLDERID_RoamingAppData);
  if (query.user_data.empty()) {
    if (const wchar_t* app_data = _wgetenv(L"APPDATA"); app_data != nullptr && *app_data != L'\0')
      query.user_data = Narrow(app_data);
  }
  query.user_settings = query.user_data;
  return query;
}

std::string CheckSaveFolder(const std::string& folder) {
  if (folder.empty()) return "";
  std::error_code error;
  const fs::path wanted = fs::absolute(PathOf(folder), error).lexically_normal();
  fs::path probe = wanted;
  while (!fs::exists(probe, error) && probe.has_relative_path()) probe = probe.parent_path();
  const std::string what =
      (probe == wanted ? "cannot write the save folder " : "cannot make the save folder ") + folder;
  if (!IsFolder(probe)) return what + ": " + Utf8Of(probe) + " is not a folder";
  // Whether a file can be made there is known only by making one.
  const fs::path test = probe / L".karuneo-write-test";
  HANDLE file = CreateFileW(test.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS) return what + ": " + windows::ErrorText(code);
  } else {
    CloseHandle(file);
  }
  return "";
}

std::string MakeFolders(const std::string& folder) {
  if (folder.empty()) return "";
  fs::path path;
  for (const fs::path& part : PathOf(folder)) {
    path /= part;
    if (part.empty() || !path.has_relative_path() || IsFolder(path)) continue;
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return windows::ErrorText(GetLastError());
    if (!IsFolder(path)) return Utf8Of(path) + " is not a folder";
  }
  return "";
}

}  // namespace host
