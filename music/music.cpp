// The music player: one performance, one loader and the segment last loaded.
#include "music/music.h"

#include "platform/files.h"
#include "platform/window.h"

HWND hWndDM = nullptr;
MusicPerformance* lpPerformance = nullptr;
DirectMusic* lpDirectMusic = nullptr;
MusicLoader* lpLoader = nullptr;
MusicSegment* lpSegment = nullptr;
DMUS_OBJECTDESC ObjDesc = {};

namespace {

constexpr DWORD kAllGroups = 0xFFFFFFFF;
constexpr int kPathChars = 260;

}  // namespace

int DMInit() {
  hWndDM = GetActiveWindow();
  if (FAILED(CoCreateInstance(
          CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
          IID_IDirectMusicPerformance2, reinterpret_cast<void**>(&lpPerformance))))
    return 0;
  if (FAILED(lpPerformance->Init(&lpDirectMusic, nullptr, hWndDM))) return 0;
  if (FAILED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr,
                              CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IDirectMusicLoader,
                              reinterpret_cast<void**>(&lpLoader))))
    return 0;
  char directory[kPathChars];
  if (crt::getcwd(directory, kPathChars) == nullptr) return 0;
  WCHAR wide_directory[kPathChars] = {};
  MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, directory, -1, wide_directory, kPathChars);
  lpLoader->SetSearchDirectory(GUID_DirectMusicAllTypes, wide_directory, FALSE);
  if (FAILED(lpPerformance->AddPort(nullptr))) return 0;
  return 1;
}

int DMInitDesc() {
  ObjDesc.dwSize = sizeof(DMUS_OBJECTDESC);
  ObjDesc.guidClass = CLSID_DirectMusicSegment;
  ObjDesc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_FILENAME;
  return 1;
}

int DMPlayMidi(const WCHAR* name) {
  if (name == nullptr || lpLoader == nullptr) return 0;
  // Bounded: a longer name is cut to the field, which always keeps its terminator.
  constexpr int kMaxChars = kPathChars - 1;
  int length = 0;
  while (length < kMaxChars && name[length] != u'\0') {
    ObjDesc.wszFileName[length] = name[length];
    ++length;
  }
  ObjDesc.wszFileName[length] = u'\0';

  // The loader leaves lpSegment as it was when it fails, so the segment held stays held.
  MusicSegment* const replaced = lpSegment;
  if (FAILED(lpLoader->GetObject(&ObjDesc, IID_IDirectMusicSegment2,
                                 reinterpret_cast<void**>(&lpSegment))))
    return 0;
  lpSegment->SetParam(GUID_StandardMIDIFile, kAllGroups, 0, 0, lpPerformance);
  lpSegment->SetParam(GUID_Download, kAllGroups, 0, 0, lpPerformance);
  lpSegment->SetStartPoint(0);
  MUSIC_TIME length_time = 0;
  lpSegment->GetLength(&length_time);
  lpSegment->SetLoopPoints(0, length_time);
  lpSegment->SetRepeats(100);  // 101 passes in all, then the piece ends by itself
  lpPerformance->PlaySegment(lpSegment, DMUS_SEGF_DEFAULT, 0, nullptr);
  // Only the newest segment is held; the one it replaced is let go once it has been replaced
  // (the performance keeps what it still needs).
  if (replaced != nullptr && replaced != lpSegment) {
    replaced->SetParam(GUID_Unload, kAllGroups, 0, 0, lpPerformance);
    replaced->Release();
  }
  return 1;
}

void DMStop() {
  if (lpPerformance != nullptr) lpPerformance->Stop(nullptr, nullptr, 0, DMUS_SEGF_MEASURE);
}

void DMUnloadSegment() {
  if (lpPerformance != nullptr) lpPerformance->Stop(nullptr, nullptr, 0, 0);
  if (lpSegment != nullptr) {
    lpSegment->SetParam(GUID_Unload, kAllGroups, 0, 0, lpPerformance);
    lpSegment->Release();
    lpSegment = nullptr;
  }
}

void DMRelease() {
  DMStop();
  if (lpPerformance != nullptr) {
    lpPerformance->CloseDown();
    lpPerformance->Release();
    lpPerformance = nullptr;
    lpDirectMusic = nullptr;  // went with the performance
  }
  if (lpLoader != nullptr) {
    lpLoader->Release();
    lpLoader = nullptr;
  }
}
