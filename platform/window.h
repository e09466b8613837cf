// Window and messages: the one game window, its message queue and its window procedure.
// Called by the application shell (start-up, message loop, shutdown). The backend chosen in main()
// turns its own events (keys, close requests, focus) into the messages below.
#pragma once

#include "platform/types.h"

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int BLACK_BRUSH = 4;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

using HICON = void*;
using HCURSOR = void*;
using HBRUSH_CLASS = void*;

// Only the fields the shell fills; the rest of a window class is not needed here.
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH_CLASS hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

// Stock resources: the program carries none of its own, so these hand out placeholders.
inline const char* const IDI_APPLICATION = reinterpret_cast<const char*>(32512);
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(32512);
HICON LoadIconA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
void* GetStockObject(int object);

ATOM RegisterClassA(const WNDCLASSA* window_class);
// Creates the window; WM_CREATE reaches the window procedure before this returns. Null when the
// backend cannot make a window (for instance no display).
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* caption, DWORD style,
                     int x, int y, int width, int height, HWND parent, void* menu,
                     HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);  // sends WM_DESTROY
HWND GetActiveWindow();
HWND SetFocus(HWND window);
int ShowCursor(BOOL show);
int GetSystemMetrics(int index);

// The queue. A posted quit always counts as a waiting message.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove);
BOOL GetMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max);  // 0 for WM_QUIT
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
