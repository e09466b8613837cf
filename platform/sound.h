// Sound buffers: a DirectSound-like object model over the software mixer. Used by the sound-effect
// layer: one device object, static buffers of PCM data, duplicates sharing one buffer's memory.
#pragma once

#include "platform/com.h"
#include "platform/types.h"

constexpr HRESULT MakeDSResult(std::uint32_t code) { return MakeResult(0x88780000u + code); }
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = MakeDSResult(10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = MakeDSResult(30);
constexpr HRESULT DSERR_INVALIDCALL = MakeDSResult(50);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = MakeDSResult(70);
constexpr HRESULT DSERR_BADFORMAT = MakeDSResult(100);
constexpr HRESULT DSERR_NODRIVER = MakeDSResult(120);
constexpr HRESULT DSERR_ALREADYINITIALIZED = MakeDSResult(130);
constexpr HRESULT DSERR_BUFFERLOST = MakeDSResult(150);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = MakeDSResult(160);
constexpr HRESULT DSERR_UNINITIALIZED = MakeDSResult(170);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr HRESULT DSERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr WORD WAVE_FORMAT_PCM = 1;

// The PCM fields as they stand at the start of a wave file's "fmt " chunk (little-endian, packed).
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;  // not read for PCM
};
#pragma pack(pop)

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  const WAVEFORMATEX* lpwfxFormat;
};

class DirectSoundBuffer {
 public:
  virtual HRESULT GetStatus(DWORD* status) = 0;
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  // Offset 0 and the whole size give one part and a second part of length 0.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                       DWORD* bytes2, DWORD flags) = 0;
  virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
  virtual HRESULT Restore() = 0;  // memory back; the contents must be filled again
  virtual ULONG Release() = 0;

 protected:
  virtual ~DirectSoundBuffer() = default;
};

class DirectSound {
 public:
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer** out,
                                    void* outer) = 0;
  virtual HRESULT DuplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** out) = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~DirectSound() = default;
};

// Opens the default device (the backend's audio output); `device` must be null.
HRESULT DirectSoundCreate(const GUID* device, DirectSound** out, void* outer);
