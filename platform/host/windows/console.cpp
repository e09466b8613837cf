// The Windows program's texts. karuneo.exe is a windowed program, so Windows gives it no console:
// --help writes to the console it was started from (or to where its output was sent), and with
// neither, shows the text in a box. Its arguments are read in UTF-16 from Windows itself, so any
// file name on the command line arrives whole.
#include "platform/host/console.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/host/windows/wide.h"

namespace host {
namespace {

bool Reaches(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr)
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  std::vector<std::string> out;
  for (int i = 1; i < count; ++i) out.push_back(windows::Narrow(wide[i]));
  LocalFree(wide);
  return out;
}

bool ConnectConsole() {
  if (Reaches(STD_OUTPUT_HANDLE) && Reaches(STD_ERROR_HANDLE)) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return Reaches(STD_OUTPUT_HANDLE);
  // The texts are UTF-8.
  SetConsoleOutputCP(CP_UTF8);
  if (!Reaches(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (!Reaches(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
  return true;
}

void ShowTextBox(const std::string& text_utf8, bool error) {
  MessageBoxW(nullptr, windows::Wide(text_utf8).c_str(), L"Karuneo",
              MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace host
