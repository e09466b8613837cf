// OutputDebugStringA and MessageBoxA, handed to the backend as code page 932 text.
#include "platform/debug.h"

#include "platform/backend.h"

void OutputDebugStringA(const char* text) {
  if (text == nullptr) return;
  platform::CurrentBackend().DebugOutput(text);
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
  // A missing caption shows as Windows shows it.
  platform::CurrentBackend().MessageBox(text != nullptr ? text : "",
                                        caption != nullptr ? caption : "Error");
  return IDOK;
}
