// The DirectSound object: makes static buffers in any PCM format the mixer can convert, and
// duplicates that share a buffer's memory.
#include <cstring>
#include <memory>
#include <new>

#include "platform/backend.h"
#include "platform/soft/faults.h"
#include "platform/soft/sound/sound_buffer.h"
#include "platform/sound.h"

namespace soft {

namespace {

constexpr DWORD kMinRate = 4000;
constexpr DWORD kMaxRate = 192000;
// A buffer is kept twice over, as PCM and as floats at the mixer's rate, so a long one costs
// hundreds of megabytes; the game's sounds last a second or two.
constexpr std::int64_t kMaxBufferSeconds = 60;

// Only the 16 bytes of the PCM fields are read (cbSize follows them and PCM does not use it); the
// caller's memory need not be aligned or kept afterwards.
bool ReadPcmFormat(const WAVEFORMATEX* source, PcmFormat* format) {
  unsigned char raw[16];
  std::memcpy(raw, source, sizeof raw);
  const auto word = [&raw](int at) { return static_cast<DWORD>(raw[at] | (raw[at + 1] << 8)); };
  const DWORD tag = word(0);
  const DWORD channels = word(2);
  const DWORD rate = word(4) | (word(6) << 16);
  const DWORD bits = word(14);
  if (tag != WAVE_FORMAT_PCM || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
      rate < kMinRate || rate > kMaxRate)
    return false;
  *format = PcmFormat{static_cast<int>(channels), static_cast<int>(bits), static_cast<int>(rate)};
  return true;
}

class DirectSoundObject final : public DirectSound {
 public:
  HRESULT SetCooperativeLevel(HWND, DWORD) override {
    if (const HRESULT fault = TakeFault("SetCooperativeLevel"); fault != 0) return fault;
    return DS_OK;  // sharing the device with other programs is all this output knows
  }

  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer** out,
                            void* outer) override {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (const HRESULT fault = TakeFault("CreateSoundBuffer"); fault != 0) return fault;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (desc == nullptr || desc->lpwfxFormat == nullptr || desc->dwBufferBytes < DSBSIZE_MIN ||
        desc->dwBufferBytes > DSBSIZE_MAX)
      return DSERR_INVALIDPARAM;
    PcmFormat format{};
    if (!ReadPcmFormat(desc->lpwfxFormat, &format)) return DSERR_BADFORMAT;
    if (desc->dwBufferBytes / static_cast<DWORD>(format.BlockAlign()) >
        kMaxBufferSeconds * format.rate)
      return DSERR_OUTOFMEMORY;
    try {
      auto memory = std::make_shared<SoundMemory>();
      memory->format = format;
      memory->bytes.assign(desc->dwBufferBytes, format.bits == 8 ? 0x80 : 0x00);
      const std::int64_t frames = desc->dwBufferBytes / static_cast<DWORD>(format.BlockAlign());
      memory->mixed_frames = MixFrames(frames, format.rate);
      memory->mixed.assign(static_cast<std::size_t>(memory->mixed_frames) * format.channels, 0.0f);
      *out = MakeBuffer(std::move(memory));
    } catch (const std::bad_alloc&) {
      return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
  }

  HRESULT DuplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** out) override {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (const HRESULT fault = TakeFault("DuplicateSoundBuffer"); fault != 0) return fault;
    if (original == nullptr) return DSERR_INVALIDPARAM;
    try {
      *out = MakeBuffer(static_cast<SoundBuffer*>(original)->memory());
    } catch (const std::bad_alloc&) {
      return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
  }

  // Buffers live on their own: each is released by its owner.
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ~DirectSoundObject() override = default;

  static SoundBuffer* MakeBuffer(std::shared_ptr<SoundMemory> memory) {
    auto buffer = std::make_unique<SoundBuffer>(std::move(memory));
    RegisterBuffer(buffer.get());
    return buffer.release();
  }

  ULONG refs_ = 1;
};

}  // namespace

}  // namespace soft

HRESULT DirectSoundCreate(const GUID* device, DirectSound** out, void* outer) {
  if (out == nullptr) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (const HRESULT fault = soft::TakeFault("DirectSoundCreate"); fault != 0) return fault;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  if (device != nullptr) return DSERR_NODRIVER;  // only the default device exists
  platform::CurrentBackend().OpenAudio();
  *out = new soft::DirectSoundObject;
  return DS_OK;
}
