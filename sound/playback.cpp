// Playback: the slot's buffers are started in turn, so a sound can overlap itself.
#include "platform/debug.h"
#include "platform/text.h"
#include "sound/sound.h"

namespace {

int NoBuffer() {
  OutputDebugStringA(Cp932("★DSPlay : ｻｳﾝﾄﾞﾊﾞｯﾌｧｵﾌﾞｼﾞｪｸﾄが見つからない!!\n"));
  return 0;
}

int StatusFailed(HRESULT hr) {
  OutputDebugStringA(Cp932("★DSPlay : ｽﾃｰﾀｽの取得に失敗した!!\n"));
  DSError("DSPlay", hr);
  return 0;
}

}  // namespace

int DSPlay(std::int32_t slot, std::int32_t loop) {
  if (DSIsValid(slot) == 0) {
    OutputDebugStringA(Cp932("★DSPlay : 指定されたｵﾌﾞｼﾞｪｸﾄが見つからない!!\n"));
    return 0;
  }
  SOUNDOBJ* sound = lpSOUND[slot];
  DirectSoundBuffer* candidate = sound->lpDSBuffer[sound->iCurrent];
  if (candidate == nullptr) return NoBuffer();

  DWORD status = 0;
  HRESULT hr = candidate->GetStatus(&status);
  if (FAILED(hr)) return StatusFailed(hr);

  if ((status & DSBSTATUS_PLAYING) != 0) {
    // One buffer still sounding: it goes on undisturbed and nothing starts.
    if (sound->DupCount < 2) return 1;
    sound->iCurrent = (sound->iCurrent + 1) % sound->DupCount;
    OutputDebugStringA("iCurrent++\n");
    candidate = sound->lpDSBuffer[sound->iCurrent];
    if (candidate == nullptr) return NoBuffer();
    hr = candidate->GetStatus(&status);
    if (FAILED(hr)) return StatusFailed(hr);
    // All busy: the oldest start is cut off and begins again.
    if ((status & DSBSTATUS_PLAYING) != 0) {
      candidate->Stop();
      candidate->SetCurrentPosition(0);
    }
  }

  if (status == DSBSTATUS_BUFFERLOST) {
    if (FAILED(candidate->Restore())) return 1;
    if (DSFillBuffer(candidate, sound->dwWaveSize, sound->lpWaveData) == 0) return 1;
  }

  candidate->Play(0, 0, loop == 1 ? DSBPLAY_LOOPING : 0);
  return 1;
}

int DSStop(std::int32_t slot) {
  if (DSIsValid(slot) == 0) {
    OutputDebugStringA(Cp932("★DSStop : 指定されたｵﾌﾞｼﾞｪｸﾄが見つからない!!\n"));
    return 0;
  }
  SOUNDOBJ* sound = lpSOUND[slot];
  for (std::int32_t i = 0; i < sound->DupCount; ++i) {
    sound->lpDSBuffer[i]->Stop();
    sound->lpDSBuffer[i]->SetCurrentPosition(0);
  }
  return 1;
}
