// Loading a wave into a slot: find it, make its first buffer and fill it, duplicate the rest.
#include <cstddef>
#include <cstring>

#include "platform/debug.h"
#include "platform/files.h"
#include "platform/text.h"
#include "sound/sound.h"

namespace {

// A file's view stays mapped while the slot is filled and goes before the load returns.
class ViewGuard {
 public:
  ~ViewGuard() {
    if (view != nullptr) UnmapViewOfFile(view);
  }
  const void* view = nullptr;
};

}  // namespace

int DSLoadWave(std::int32_t slot, const char* name, std::int32_t dup_count) {
  if (dup_count < 1) {
    OutputDebugStringA(Cp932("★DSLoadWave : DupCount ｴﾗｰ !!\n"));
    return 0;
  }
  // Only a slot of the table can be loaded: there is no entry to write for any other.
  if (lpDS == nullptr || lpSOUND == nullptr || slot < 0 || slot >= SoundMax) {
    OutputDebugStringA(Cp932("★DSLoadWave : 指定されたｵﾌﾞｼﾞｪｸﾄが見つからない!!\n"));
    return 0;
  }

  DSBUFFERDESC desc{};
  desc.dwSize = 36;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

  DSFreeSlot(slot);

  const BYTE* data = nullptr;
  ViewGuard file_view;
  if (DSGetResource(name, &desc.lpwfxFormat, &data, &desc.dwBufferBytes) == 0 &&
      DSGetFile(name, &desc.lpwfxFormat, &data, &desc.dwBufferBytes, &file_view.view) == 0) {
    OutputDebugStringA(Cp932("★DSLoadWave : Waveﾃﾞｰﾀが見つからない!!\n"));
    return 0;
  }

  const std::size_t record_bytes = offsetof(SOUNDOBJ, lpDSBuffer) +
                                   sizeof(DirectSoundBuffer*) * static_cast<std::size_t>(dup_count);
  auto* sound = static_cast<SOUNDOBJ*>(GlobalAlloc(GMEM_ZEROINIT, record_bytes));
  lpSOUND[slot] = sound;
  if (sound == nullptr) {
    OutputDebugStringA(Cp932("★DSLoadWave : SOUNDOBJ構造体のﾒﾓﾘ確保ｴﾗｰ !!\n"));
    return 0;
  }

  // On failure the zeroed record stays: the slot is in use but plays nothing.
  HRESULT hr = lpDS->CreateSoundBuffer(&desc, &sound->lpDSBuffer[0], nullptr);
  if (hr != DS_OK) {
    DSError(Cp932("★DSLoadWave : CreateSoundBuffer Error !! "), hr);
    return 0;
  }

  sound->dwWaveSize = desc.dwBufferBytes;
  sound->DupCount = dup_count;
  sound->iCurrent = 0;
  // The slot's own copy, for refilling lost buffers once the file is gone.
  sound->lpWaveData = static_cast<BYTE*>(GlobalAlloc(0, desc.dwBufferBytes));
  if (sound->lpWaveData == nullptr) {
    DSFreeSlot(slot);
    OutputDebugStringA(Cp932("★DSLoadWave : Waveﾃﾞｰﾀのﾒﾓﾘ確保ｴﾗｰ !!\n"));
    return 0;
  }
  std::memcpy(sound->lpWaveData, data, desc.dwBufferBytes);

  if (DSFillBuffer(sound->lpDSBuffer[0], sound->dwWaveSize, sound->lpWaveData) == 0) {
    DSFreeSlot(slot);
    OutputDebugStringA(Cp932("★DSLoadWave : DSFillBuffer !!\n"));
    return 0;
  }

  for (std::int32_t i = 1; i < dup_count; ++i) {
    hr = lpDS->DuplicateSoundBuffer(sound->lpDSBuffer[0], &sound->lpDSBuffer[i]);
    if (hr != DS_OK) {
      DSFreeSlot(slot);
      DSError(Cp932("★DSLoadWave : DuplicateSoundBuffer Error !! "), hr);
      return 0;
    }
  }
  return 1;
}

int DSFillBuffer(DirectSoundBuffer* buffer, DWORD size, const BYTE* data) {
  if (buffer == nullptr || size == 0 || data == nullptr) {
    OutputDebugStringA(Cp932("★DSFillBuffer : 有効な引数ではない!!\n"));
    return 0;
  }
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0;
  DWORD bytes2 = 0;
  if (buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) {
    OutputDebugStringA(Cp932("★DSFillBuffer : ﾊﾞｯﾌｧのﾛｯｸに失敗!!\n"));
    return 0;
  }
  std::memcpy(part1, data, bytes1);
  if (bytes2 != 0) std::memcpy(part2, data + bytes1, bytes2);
  buffer->Unlock(part1, bytes1, part2, bytes2);
  return 1;
}
