// The window procedure: creation empties the surface registry, Esc and a close request destroy
// the window, destruction ends the loop, activation restores lost surfaces. Game keys are polled.
#include "app/app.h"
#include "gfx/gfx.h"
#include "platform/keys.h"

LRESULT WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      for (int i = 0; i < kSurfaceSlots; ++i) {
        tblSurface[i] = nullptr;
        tblSurfaceFile[i] = nullptr;
        tblSurfaceOwner[i] = nullptr;
      }
      szPaletteFile = nullptr;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_ACTIVATEAPP:
      // An activation before the display exists (during creation) does nothing.
      if (wparam != 0 && lpDD != nullptr) DDRestoreAll();
      return 0;
    case WM_KEYDOWN:
      // Esc quits at once from any screen; only the screens save, so this road saves nothing.
      if (wparam == VK_ESCAPE) DestroyWindow(window);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}
