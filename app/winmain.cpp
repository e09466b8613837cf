// Start-up in a fixed order, the message loop that runs a frame whenever no message waits, and
// shutdown in the reverse order of the layers.
#include <cstdlib>

#include "app/app.h"
#include "game/game.h"
#include "gfx/gfx.h"
#include "music/music.h"
#include "platform/com.h"
#include "platform/report.h"
#include "platform/text.h"
#include "sound/sound.h"

HWND hWndMain = nullptr;

namespace {

// A failed start-up, and the quit that follows a failed registration, end with this code, so
// the failure is not reported as success.
constexpr int kFailureExitCode = 1;

struct SurfaceFile {
  DirectDrawSurface** surface;
  const char* file;
};

// In loading order.
const SurfaceFile kSurfaces[10] = {
    {&lpBack, "bmp\\back.bmp"},     {&lpBar, "bmp\\back2.bmp"},   {&lpShip, "bmp\\ship.bmp"},
    {&lpWall, "bmp\\wall.bmp"},     {&lpDevil, "bmp\\velno.bmp"}, {&lpFire, "bmp\\fire.bmp"},
    {&lpTitle, "bmp\\title.bmp"},   {&lpEnd, "bmp\\end.bmp"},     {&lpClear, "bmp\\clear.bmp"},
    {&lpCongra, "bmp\\congra.bmp"},
};

// Start-up ends here; one line on standard error says which step failed and why.
int StartupFailed(const char* step) {
  platform::ReportStartupFailure(step);
  return kFailureExitCode;
}

const char* const kWaves[4] = {"wave\\bomb.wav", "wave\\hit.wav", "wave\\hitj.wav", "wave\\ok.wav"};

// Messages always go first; a frame runs only when the queue is empty. Returns the quit code.
int RunMessageLoop() {
  MSG msg{};
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) == 0) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      GameFrame();
    }
  }
}

void Shutdown() {
  // After a failed registration the registry has already released every surface.
  if (GameState.bFatalError != 1) ReleaseGameSurfaces();
  if (szPaletteFile != nullptr) {
    std::free(szPaletteFile);
    szPaletteFile = nullptr;
  }
  DMUnloadSegment();
  DMRelease();
  DSRelease();
  DDRelease();
  CoUninitialize();
}

}  // namespace

int InitWindow(HINSTANCE instance, int /*show: the window is created visible*/) {
  if (FAILED(CoInitialize(nullptr))) return 0;
  const char* const name = Cp932("カルネオ");
  WNDCLASSA window_class{};
  window_class.style = 0;
  window_class.lpfnWndProc = WndProc;
  window_class.cbClsExtra = 0;
  window_class.cbWndExtra = 0;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetStockObject(BLACK_BRUSH);
  window_class.lpszMenuName = nullptr;
  window_class.lpszClassName = name;
  if (RegisterClassA(&window_class) == 0) return 0;
  // WM_CREATE reaches WndProc inside this call, before hWndMain is set.
  hWndMain =
      CreateWindowExA(0, name, name, WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                      GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  if (hWndMain == nullptr) return 0;
  // The display, sound and music layers take the active, focused window.
  SetFocus(hWndMain);
  ShowCursor(FALSE);
  return 1;
}

void LoadGameData() {
  DDLoadPalette("bmp\\back.bmp");
  // A bitmap that cannot be registered ends the program through the quit message; loading still
  // runs to its end, and no frame runs.
  for (const SurfaceFile& entry : kSurfaces) DDRegisterSurface(entry.surface, entry.file);
  for (int slot = SND_BOMB; slot <= SND_OK; ++slot) DSLoadWave(slot, kWaves[slot - SND_BOMB], 2);
  crt::srand(static_cast<unsigned>(crt::time(nullptr)));
  DMPlayMidi(u"midi\\title.mid");
  GameState.iStage = 1;
  GameState.iScene = SCENE_TITLE;
}

void ReleaseGameSurfaces() {
  for (const SurfaceFile& entry : kSurfaces)
    if (*entry.surface != nullptr) DDReleaseSurface(entry.surface);
}

int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, char* /*command_line*/, int show) {
  // The registry's message boxes belong to the main window, and it raises the game's flag.
  DDSetRegistryOwner(&hWndMain, &GameState.bFatalError);
  // The first step that fails ends the program; nothing set up before it is released.
  if (InitWindow(instance, show) == 0) return StartupFailed("cannot open the window");
  if (DDInit(640, 480, 8) == 0) return StartupFailed("cannot set up the display");
  if (DSInit(5) == 0) return StartupFailed("cannot set up the sound");
  if (DMInit() == 0) return StartupFailed("cannot set up the music");
  if (DMInitDesc() == 0) return StartupFailed("cannot set up the music");
  LoadGameData();
  const int quit_code = RunMessageLoop();
  Shutdown();
  // Only a bitmap that could not be registered sets the flag, while loading.
  if (GameState.bFatalError == 1) return StartupFailed("cannot load the pictures");
  return quit_code;
}
