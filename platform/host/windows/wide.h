// UTF-8 and UTF-16 on Windows: every path and text crosses to the wide API here, so any folder
// name works whatever the system's code page.
#pragma once

#include <string>

namespace host::windows {

// Invalid input converts to U+FFFD, never to a shorter string that names something else.
std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// The text of a Windows error code, in one line.
std::string ErrorText(unsigned long code);

}  // namespace host::windows
