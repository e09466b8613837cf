// The one window, its message queue and the key table that GetKeyState answers from.
#include "platform/window.h"

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/soft/core/state.h"
#include "platform/soft/failure.h"
#include "platform/soft/faults.h"

struct PlatformWindow {
  WNDPROC procedure = nullptr;
  bool alive = false;
};

namespace {

struct WindowState {
  std::string class_name;
  WNDPROC class_procedure = nullptr;
  bool class_registered = false;
  HWND active = nullptr;
  HWND focus = nullptr;
  std::deque<MSG> queue;
  bool quit_pending = false;
  int quit_code = 0;
  std::array<bool, 256> keys_down{};
  int cursor_count = 0;
};

// One window object for the program's life, so a stale handle never dangles.
PlatformWindow the_window;
WindowState state;

// Placeholders the shell passes back into the window class.
char stock_icon, stock_cursor, stock_object;

void Post(HWND window, UINT message, WPARAM wparam) {
  state.queue.push_back(MSG{window, message, wparam, 0});
}

// Turns what the backend reports into queued messages; without a window nothing can receive them.
void QueueEvents(const std::vector<platform::Event>& events) {
  for (const platform::Event& event : events) {
    if (!the_window.alive) continue;
    HWND window = &the_window;
    switch (event.kind) {
      case platform::EventKind::kKeyDown:
        Post(window, WM_KEYDOWN, static_cast<WPARAM>(event.virtual_key));
        break;
      case platform::EventKind::kKeyUp:
        Post(window, WM_KEYUP, static_cast<WPARAM>(event.virtual_key));
        break;
      case platform::EventKind::kClose:
        Post(window, WM_CLOSE, 0);
        break;
      case platform::EventKind::kActivate:
        Post(window, WM_ACTIVATEAPP, event.active ? 1 : 0);
        break;
    }
  }
}

void PollBackend() {
  std::vector<platform::Event> events;
  platform::CurrentBackend().PollEvents(events);
  QueueEvents(events);
}

// The key table changes only when a key message leaves the queue, so a frame sees one state.
void NoteTaken(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return;
  if (msg.wParam < state.keys_down.size()) state.keys_down[msg.wParam] = msg.message == WM_KEYDOWN;
}

// The next message, if any: queued ones first, the quit once the queue is empty.
bool Take(MSG* msg, bool remove) {
  if (!state.queue.empty()) {
    const MSG front = state.queue.front();
    if (msg != nullptr) *msg = front;
    if (remove) {
      state.queue.pop_front();
      NoteTaken(front);
    }
    return true;
  }
  if (state.quit_pending) {
    if (msg != nullptr) *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quit_code), 0};
    if (remove) state.quit_pending = false;
    return true;
  }
  return false;
}

LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == nullptr || window->procedure == nullptr) return 0;
  return window->procedure(window, message, wparam, lparam);
}

}  // namespace

HICON LoadIconA(HINSTANCE, const char*) { return &stock_icon; }
HCURSOR LoadCursorA(HINSTANCE, const char*) { return &stock_cursor; }
void* GetStockObject(int) { return &stock_object; }

ATOM RegisterClassA(const WNDCLASSA* window_class) {
  if (soft::TakeFault("RegisterClassA") != 0) return 0;
  if (window_class == nullptr || window_class->lpszClassName == nullptr ||
      window_class->lpfnWndProc == nullptr)
    return 0;
  // The program has one class; registering it again fails as on Windows.
  if (state.class_registered && state.class_name == window_class->lpszClassName) return 0;
  state.class_name = window_class->lpszClassName;
  state.class_procedure = window_class->lpfnWndProc;
  state.class_registered = true;
  return 1;
}

HWND CreateWindowExA(DWORD, const char* class_name, const char* caption, DWORD, int, int, int, int,
                     HWND, void*, HINSTANCE, void*) {
  if (soft::TakeFault("CreateWindowExA") != 0) return nullptr;
  if (class_name == nullptr || !state.class_registered || state.class_name != class_name)
    return nullptr;
  if (the_window.alive) return nullptr;  // one window only
  if (!platform::CurrentBackend().OpenWindow(caption != nullptr ? caption : "")) {
    soft::NoteFailureReported();  // the backend has said why
    return nullptr;
  }
  the_window.procedure = state.class_procedure;
  the_window.alive = true;
  HWND window = &the_window;
  // A window procedure that refuses creation (-1) destroys the window again.
  if (Send(window, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  state.active = window;
  state.focus = window;
  return window;
}

BOOL DestroyWindow(HWND window) {
  if (window != &the_window || !the_window.alive) return FALSE;
  // Gone before WM_DESTROY is handled, so a second DestroyWindow from inside it does nothing.
  the_window.alive = false;
  Send(window, WM_DESTROY, 0, 0);
  platform::CurrentBackend().CloseWindow();
  if (state.active == window) state.active = nullptr;
  if (state.focus == window) state.focus = nullptr;
  // Messages still queued for the window have nobody to go to.
  std::erase_if(state.queue, [window](const MSG& msg) { return msg.hwnd == window; });
  return TRUE;
}

HWND GetActiveWindow() { return state.active; }

HWND SetFocus(HWND window) {
  if (window != nullptr && (window != &the_window || !the_window.alive)) return nullptr;
  HWND previous = state.focus;
  state.focus = window;
  return previous;
}

int ShowCursor(BOOL show) {
  // Windows keeps a display count; the cursor shows while it is not negative.
  state.cursor_count += show ? 1 : -1;
  platform::CurrentBackend().ShowCursor(state.cursor_count >= 0);
  return state.cursor_count;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return platform::CurrentBackend().ScreenWidth();
    case SM_CYSCREEN:
      return platform::CurrentBackend().ScreenHeight();
    default:
      return 0;
  }
}

// The window and range filters are not used by the program; every message matches.
BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
  PollBackend();
  return Take(msg, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT) {
  // Polled first, as PeekMessageA does, so that a posted quit still waits behind the events the
  // backend holds. In the shell's loop a PeekMessageA has just polled, so it finds nothing new.
  PollBackend();
  while (state.queue.empty() && !state.quit_pending) {
    std::vector<platform::Event> events;
    platform::CurrentBackend().WaitEvents(events);
    QueueEvents(events);
  }
  MSG taken{};
  Take(&taken, true);
  if (msg != nullptr) *msg = taken;
  return taken.message == WM_QUIT ? 0 : 1;
}

BOOL TranslateMessage(const MSG* msg) {
  // No character messages are needed; key messages count as translated, as on Windows.
  return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr || msg->hwnd != &the_window || !the_window.alive) return 0;
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void PostQuitMessage(int exit_code) {
  state.quit_pending = true;
  state.quit_code = exit_code;
}

SHORT GetKeyState(int virtual_key) {
  if (virtual_key < 0 || virtual_key >= static_cast<int>(state.keys_down.size())) return 0;
  return state.keys_down[static_cast<std::size_t>(virtual_key)] ? static_cast<SHORT>(0xFF80) : 0;
}

namespace soft {

void ResetWindowState() {
  the_window = PlatformWindow{};
  state = WindowState{};
}

}  // namespace soft
