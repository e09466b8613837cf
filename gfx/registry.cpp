// The surface registry: 1000 slots, each a surface, the variable that holds it and the name of
// the bitmap it was made from, so everything can be released in one sweep or drawn again after a
// loss.
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/gfx.h"
#include "gfx/line_format.h"
#include "platform/debug.h"
#include "platform/text.h"
#include "platform/texts.h"
#include "platform/window.h"

DirectDrawSurface* tblSurface[kSurfaceSlots] = {};
DirectDrawSurface** tblSurfaceOwner[kSurfaceSlots] = {};
char* tblSurfaceFile[kSurfaceSlots] = {};

namespace {

HWND* owner_window = nullptr;
std::int32_t* owner_fatal_error = nullptr;

constexpr std::size_t kRegisteredLineBytes = 100;

HWND OwnerWindow() { return owner_window != nullptr ? *owner_window : nullptr; }

// The boxes speak the player's language; the debug lines stay as they are.
// TRANSLATORS: the caption of the registry's two boxes when a bitmap cannot be registered.
const char* RegistryErrorCaption() { return Tr("サーフェス・登録エラー!!"); }

// A registration that cannot go on ends the game: everything goes, the user is told, and the
// quit message is posted. The caller still returns normally.
void EndGame(const char* text, const char* caption, const char* line_start, const char* name,
             const char* line_end) {
  // The name may be one of the registry's own copies, which the release below frees.
  const std::string kept_name = name != nullptr ? name : "";
  DDReleaseAllSurfaces();
  MessageBoxA(OwnerWindow(), text, caption, MB_OK);
  OutputDebugStringA(line_start);
  if (name != nullptr) OutputDebugStringA(kept_name.c_str());
  if (line_end != nullptr) OutputDebugStringA(line_end);
  if (owner_fatal_error != nullptr) *owner_fatal_error = 1;
  PostQuitMessage(0);
}

}  // namespace

void DDSetRegistryOwner(HWND* main_window, std::int32_t* fatal_error) {
  owner_window = main_window;
  owner_fatal_error = fatal_error;
}

void DDRegisterSurface(DirectDrawSurface** lplpSurface, const char* file) {
  if (lplpSurface == nullptr) return;
  if (*lplpSurface != nullptr) {
    EndGame(
        Tr("サーフェス変数を二重に使用しようとしています。\nゲームアプリケーションは中断します。"),
        RegistryErrorCaption(), Cp932("★サーフェス変数への二重使用。\n"), nullptr, nullptr);
    return;
  }

  int slot = 0;
  while (slot < kSurfaceSlots && tblSurface[slot] != nullptr) ++slot;
  if (slot == kSurfaceSlots) {
    EndGame(Tr("サーフェスの登録数が多すぎます。\nゲームアプリケーションは中断します。"),
            RegistryErrorCaption(), Cp932("★サーフェス登録数が多すぎます\n"), nullptr, nullptr);
    return;
  }

  *lplpSurface = DDCreateSurface(file);
  if (*lplpSurface == nullptr) {
    EndGame(Tr("サーフェスの生成に失敗しました。\nビットマップがないかもしれません。\n"),
            Tr("サーフェス・生成エラー!!"), Cp932("★サーフェスの生成エラーです["),
            file != nullptr ? file : "", "\n");
    return;
  }

  tblSurface[slot] = *lplpSurface;
  tblSurfaceOwner[slot] = lplpSurface;
  tblSurfaceFile[slot] = strdup(file);

  char line[kRegisteredLineBytes];
  gfx::FormatLine(line, sizeof(line), Cp932("■tblSurface[%d]に ファイル \"%s\" を登録しました．\n"),
                  {slot, tblSurfaceFile[slot]});
  OutputDebugStringA(line);
}

void DDReleaseSurface(DirectDrawSurface** lplpSurface) {
  if (lplpSurface == nullptr || *lplpSurface == nullptr) {
    MessageBoxA(OwnerWindow(),
                Tr("そのサーフェスの情報は，有効ではありません。\n(NULL値を受け取りました)"),
                Tr("サーフェス解放エラー!!"), MB_OK);
    OutputDebugStringA(
        Cp932("★そのサーフェスの情報は，有効ではありません。(NULL値を受け取りました)\n"));
    return;
  }
  for (int slot = 0; slot < kSurfaceSlots; ++slot) {
    if (tblSurface[slot] != *lplpSurface) continue;
    tblSurface[slot]->Release();
    std::free(tblSurfaceFile[slot]);
    tblSurface[slot] = nullptr;
    tblSurfaceOwner[slot] = nullptr;
    tblSurfaceFile[slot] = nullptr;
    *lplpSurface = nullptr;
    return;
  }
  // A surface the registry does not hold (a work surface, say) is left alone.
}

void DDReleaseAllSurfaces() {
  for (int slot = 0; slot < kSurfaceSlots; ++slot) {
    if (tblSurfaceOwner[slot] != nullptr) {
      *tblSurfaceOwner[slot] = nullptr;
      tblSurfaceOwner[slot] = nullptr;
    }
    if (tblSurface[slot] != nullptr) {
      tblSurface[slot]->Release();
      tblSurface[slot] = nullptr;
    }
    if (tblSurfaceFile[slot] != nullptr) {
      std::free(tblSurfaceFile[slot]);
      tblSurfaceFile[slot] = nullptr;
    }
  }
}

void DDRestoreAll() {
  // The palette first, so the bitmaps drawn again below match it.
  if (lpPrimary != nullptr && lpPrimary->IsLost() != DD_OK) {
    lpPrimary->Restore();
    DDSetPalette(szPaletteFile);
  }
  for (int slot = 0; slot < kSurfaceSlots; ++slot) {
    DirectDrawSurface* surface = tblSurface[slot];
    if (surface == nullptr || surface->IsLost() == DD_OK) continue;
    surface->Restore();
    DDReLoadSurface(surface, tblSurfaceFile[slot]);
  }
}
