// Debug output and message boxes, the layers' only ways of reporting.
#pragma once

#include "platform/types.h"

// Writes the bytes as given (code page 932 text); a backend converts them for display.
void OutputDebugStringA(const char* text);

constexpr UINT MB_OK = 0x00000000;
constexpr int IDOK = 1;
// Shows a modal box (code page 932 text and caption) and returns when it is closed.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
