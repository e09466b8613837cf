// The Windows program's texts. karuneo.exe is a windowed program, so Windows gives it no console:
// --help writes to the console it was started from (or to where its output was sent), and with
// neither, shows the text in a box; standard error with nowhere to go is kept in the log. Its
// arguments are read in UTF-16 from Windows itself, so any file name on the command line arrives
// whole.
#include "platform/host/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/host/folders.h"
#include "platform/host/windows/wide.h"

namespace host {
namespace {

bool Reaches(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Standard error's lines on their way to the log: a pipe in place of the handle that reached no
// one, and a thread that opens the log for the first bytes (so a run with nothing to say leaves
// no file) and copies them there with Windows' line ends.
struct ErrorLog {
  int from = -1;
  std::wstring path;
  std::thread copier;
  std::mutex mutex;
  std::condition_variable finished_changed;
  bool finished = false;
};
ErrorLog* error_log = nullptr;

void CopyToLog(ErrorLog* log) {
  std::FILE* out = nullptr;
  bool failed = false;
  char buffer[4096];
  int got = 0;
  while ((got = _read(log->from, buffer, sizeof buffer)) > 0) {
    if (out == nullptr && !failed) {
      MakeFolders(windows::Narrow(std::filesystem::path(log->path).parent_path().wstring()));
      out = _wfopen(log->path.c_str(), L"ab");
      failed = out == nullptr;
      if (out != nullptr) {
        // Each run's lines under the time it started, since the log keeps every run's.
        const std::time_t now = std::time(nullptr);
        char stamp[64] = "";
        std::tm local{};
        if (localtime_s(&local, &now) == 0)
          std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        std::fprintf(out, "-- karuneo, %s\r\n", stamp);
      }
    }
    if (out == nullptr) continue;  // drained all the same, so no writer ever blocks
    for (int i = 0; i < got; ++i) {
      if (buffer[i] == '\n' && (i == 0 || buffer[i - 1] != '\r')) std::fputc('\r', out);
      std::fputc(buffer[i], out);
    }
    std::fflush(out);
  }
  if (out != nullptr) std::fclose(out);
  _close(log->from);
  std::lock_guard lock(log->mutex);
  log->finished = true;
  log->finished_changed.notify_all();
}

constexpr wchar_t kTextBoxClass[] = L"KaruneoTextBox";

LRESULT CALLBACK TextBoxProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

// At exit: the last lines reach the log before the process ends (a log that cannot keep up is not
// worth a program that does not end).
void FinishErrorLog() {
  std::fflush(stderr);
  _close(2);
  std::unique_lock lock(error_log->mutex);
  if (error_log->finished_changed.wait_for(lock, std::chrono::seconds(2),
                                           [] { return error_log->finished; })) {
    lock.unlock();
    error_log->copier.join();
  } else {
    error_log->copier.detach();
  }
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

// --help's columns need a fixed font, which a message box does not have: the text goes in a
// window of its own, in a read-only edit box of a fixed font, with an OK button.
void ShowTextBox(const std::string& text_utf8, bool error) {
  std::wstring text;  // an edit box's lines end in CRLF
  for (const wchar_t c : windows::Wide(text_utf8)) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = TextBoxProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kTextBoxClass;
  RegisterClassW(&window_class);  // already there from an earlier box: that one serves
  // Sized for the text in the font at the display's scale, within most of the screen.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  HFONT font = CreateFontW(-MulDiv(10, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
  HGDIOBJ old_font = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old_font);
  ReleaseDC(nullptr, screen);
  int columns = 0, lines = 0, column = 0;
  for (const wchar_t c : text) {
    if (c == L'\r') continue;
    if (c == L'\n') {
      ++lines;
      column = 0;
    } else {
      columns = std::max(columns, ++column);
    }
  }
  const int margin = MulDiv(8, dpi, 96), button_height = MulDiv(26, dpi, 96);
  const int char_width = static_cast<int>(metrics.tmAveCharWidth);
  const int line_height = static_cast<int>(metrics.tmHeight);
  const int edit_width = std::min((columns + 2) * char_width + GetSystemMetrics(SM_CXVSCROLL),
                                  GetSystemMetrics(SM_CXSCREEN) * 9 / 10);
  const int edit_height =
      std::min((lines + 2) * line_height, GetSystemMetrics(SM_CYSCREEN) * 7 / 10);
  RECT frame{0, 0, edit_width + 2 * margin, edit_height + button_height + 3 * margin};
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_DLGMODALFRAME);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, kTextBoxClass, L"Karuneo", kStyle,
                                (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    DeleteObject(font);
    MessageBoxW(nullptr, text.c_str(), L"Karuneo",
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
    return;
  }
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                              margin, margin, edit_width, edit_height, window, nullptr, instance,
                              nullptr);
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const int button_width = MulDiv(88, dpi, 96);
  HWND ok = CreateWindowExW(0, L"BUTTON", L"OK",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            margin + edit_width - button_width, 2 * margin + edit_height,
                            button_width, button_height, window, reinterpret_cast<HMENU>(IDOK),
                            instance, nullptr);
  SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  if (error) MessageBeep(MB_ICONERROR);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(ok);
  MSG message;
  while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
}

void ShowProblemBox(const std::string& text_utf8) {
  MessageBoxW(nullptr, windows::Wide(text_utf8).c_str(), L"Karuneo",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

bool RouteStandardError(const std::string& log_file) {
  if (log_file.empty() || error_log != nullptr || Reaches(STD_ERROR_HANDLE)) return false;
#ifdef _UCRT
  return false;  // its streams cannot be pointed at a descriptor afterwards
#else
  int ends[2];
  if (_pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) != 0) return false;
  if (_dup2(ends[1], 2) != 0) {
    _close(ends[0]);
    _close(ends[1]);
    return false;
  }
  _close(ends[1]);
  // A windowed program's stderr stream is made with no descriptor at all (msvcrt marks it -2,
  // and freopen refuses such a stream): it is given descriptor 2, as a console program's has.
  if (_fileno(stderr) != 2) stderr->_file = 2;
  SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2)));
  error_log = new ErrorLog;  // lives until the process ends
  error_log->from = ends[0];
  error_log->path = windows::Wide(log_file);
  error_log->copier = std::thread(CopyToLog, error_log);
  std::atexit(FinishErrorLog);
  return true;
#endif
}

}  // namespace host
