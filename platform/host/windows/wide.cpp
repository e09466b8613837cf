// UTF-8 and UTF-16 conversion, and error texts, through Windows' own conversion.
#include "platform/host/windows/wide.h"

#include <windows.h>

namespace host::windows {

// Converts strings between UTF-8 and UTF-16 by asking Windows twice: once without a buffer to
// learn the length, then again to fill a string of exactly that length. Lengths are passed
// explicitly, so no terminator is counted and zeros inside the text survive. Empty input returns
// early because Windows reports a zero length as an error. ErrorText fetches a system message as
// UTF-16 and returns it through Narrow.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(const std::wstring& utf16) {
  if (utf16.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::string ErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  // Windows allocates this buffer itself and stores its address through the cast pointer, so it
  // must be released with LocalFree once copied.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  std::wstring line = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r' || line.back() == L'.'))
    line.pop_back();
  if (line.empty()) return "error " + std::to_string(code);
  return Narrow(line);
}

}  // namespace host::windows
