// The sound-effect layer: a table of sound slots, each holding one wave in several buffers that
// are played in turn.
#pragma once

#include <cstdint>

#include "platform/sound.h"

struct SOUNDOBJ {
  DWORD dwWaveSize;
  BYTE* lpWaveData;
  std::int32_t DupCount;
  std::int32_t iCurrent;
  DirectSoundBuffer* lpDSBuffer[1];  // DupCount entries: the record is allocated to fit them
};

extern HWND hWndDS;
extern DirectSound* lpDS;
extern SOUNDOBJ** lpSOUND;
extern std::int32_t SoundMax;

int DSInit(std::int32_t sound_max);
int DSFreeSlot(std::int32_t slot);
void DSRelease();
int DSIsValid(std::int32_t slot);
int DSReleaseWave(std::int32_t slot);
void DSError(const char* text, HRESULT hr);

int DSLoadWave(std::int32_t slot, const char* name, std::int32_t dup_count);
int DSGetResource(const char* name, const WAVEFORMATEX** format, const BYTE** data, DWORD* size);
int DSGetFile(const char* name, const WAVEFORMATEX** format, const BYTE** data, DWORD* size,
              const void** view);
// `image_size` is the number of bytes the image really holds; nothing past it is read.
int DSParseWave(const BYTE* image, DWORD image_size, const WAVEFORMATEX** format, const BYTE** data,
                DWORD* size);
int DSFillBuffer(DirectSoundBuffer* buffer, DWORD size, const BYTE* data);

int DSPlay(std::int32_t slot, std::int32_t loop);
int DSStop(std::int32_t slot);
