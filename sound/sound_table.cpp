// The sound table: start-up, slot checks and release.
#include <cstddef>

#include "platform/debug.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/window.h"
#include "sound/sound.h"

// Opens the DirectSound device, allocates a table of slot pointers, and later frees the slots, the
// table and the device. These four globals are the state shared with the loading and playback
// code. DSIsValid guards access to a slot, and from a fresh start it refuses every slot until
// DSInit has set SoundMax as its last step.
HWND hWndDS = nullptr;
DirectSound* lpDS = nullptr;
SOUNDOBJ** lpSOUND = nullptr;
std::int32_t SoundMax = 0;

// A failure after the device is opened returns 0 and leaves lpDS set; DSRelease is what lets go of
// it.
int DSInit(std::int32_t sound_max) {
  hWndDS = GetActiveWindow();

  HRESULT hr = DirectSoundCreate(nullptr, &lpDS, nullptr);
  if (hr != DS_OK) {
    DSError("DSInit : DirectSoundCreate Error !! ", hr);
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSInit : DirectSoundCreate OK!!\n"));

  hr = lpDS->SetCooperativeLevel(hWndDS, DSSCL_NORMAL);
  if (hr != DS_OK) {
    DSError(Cp932("★DSInit : SetCooperativeLevel Error !! "), hr);
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSInit : SetCooperativeLevel OK!!\n"));

  // The count is looked at only once DirectSound is up, and its line has no line end.
  if (sound_max <= 0) {
    OutputDebugStringA(Cp932("★DSInit : SoundMax (≦0) Error !!"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSInit : SoundMax parameter OK!!\n"));

  lpSOUND = static_cast<SOUNDOBJ**>(
      GlobalAlloc(GMEM_ZEROINIT, sizeof(SOUNDOBJ*) * static_cast<std::size_t>(sound_max)));
  if (lpSOUND == nullptr) {
    OutputDebugStringA(Cp932("★DSInit : ｻｳﾝﾄﾞ管理用ﾊﾞｯﾌｧのﾒﾓﾘ確保ｴﾗｰ!!"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSInit : lpSOUND配列の確保 OK!!\n"));

  for (std::int32_t i = 0; i < sound_max; ++i) lpSOUND[i] = nullptr;
  OutputDebugStringA(Cp932("☆DSInit : lpSOUND配列の初期化 OK!!\n"));

  SoundMax = sound_max;
  return 1;
}

int DSIsValid(std::int32_t slot) {
  if (lpDS == nullptr) return 0;
  if (slot < 0) return 0;
  // The range tests come before the table is read: with SoundMax 5, slots 0 to 4 reach the lookup
  // and 5 does not.
  if (slot >= SoundMax) return 0;
  if (lpSOUND[slot] == nullptr) return 0;
  return 1;
}

int DSFreeSlot(std::int32_t slot) {
  if (DSIsValid(slot) == 0) return 0;
  SOUNDOBJ* sound = lpSOUND[slot];
  if (sound->lpWaveData != nullptr) GlobalFree(sound->lpWaveData);
  // DupCount is still 0 if the first buffer could not be created. If a duplicate failed, the
  // entries after it are null from the zeroed allocation.
  for (std::int32_t i = 0; i < sound->DupCount; ++i) {
    if (sound->lpDSBuffer[i] != nullptr) {
      sound->lpDSBuffer[i]->Release();
      sound->lpDSBuffer[i] = nullptr;
    }
  }
  GlobalFree(sound);
  // With the entry null, DSIsValid refuses the slot, so a second free returns 0 without touching
  // the old record.
  lpSOUND[slot] = nullptr;
  return 1;
}

void DSRelease() {
  // Slots go before the device: DSIsValid refuses everything once lpDS is null, and DSFreeSlot
  // would then free nothing.
  for (std::int32_t i = 0; i < SoundMax; ++i) DSFreeSlot(i);
  GlobalFree(lpSOUND);
  // Back to the state before DSInit: a second release must not free the table again.
  lpSOUND = nullptr;
  SoundMax = 0;
  if (lpDS != nullptr) {
    lpDS->Release();
    lpDS = nullptr;
  }
}

int DSReleaseWave(std::int32_t slot) {
  if (DSIsValid(slot) == 1) return 1;
  OutputDebugStringA(Cp932("DSReleaseWave : 指定されたｵﾌﾞｼﾞｪｸﾄが見つかりません!!\n"));
  return 0;
}
