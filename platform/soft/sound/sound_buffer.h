// The sound buffer object behind DirectSoundBuffer: PCM memory shared by a buffer and its
// duplicates, and the play state each of them keeps on its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/soft/sound/resampler.h"
#include "platform/sound.h"

namespace soft {

// What a buffer and its duplicates share: the bytes Lock hands out, and the same sound converted
// to the mixer's rate (rebuilt at every Unlock; read by the audio thread under the mixer lock).
struct SoundMemory {
  PcmFormat format{};
  std::vector<std::uint8_t> bytes;
  std::vector<float> mixed;  // format.channels interleaved, at the mixer's rate
  std::int64_t mixed_frames = 0;
  bool lost = false;
};

class SoundBuffer final : public DirectSoundBuffer {
 public:
  explicit SoundBuffer(std::shared_ptr<SoundMemory> memory);

  HRESULT GetStatus(DWORD* status) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT Stop() override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD flags) override;
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;
  HRESULT Restore() override;
  ULONG Release() override;

  const std::shared_ptr<SoundMemory>& memory() const { return memory_; }

  // The audio thread, under the mixer lock: adds this buffer's next `frames` frames (if playing).
  void MixInto(float* out, int frames);
  // Under the mixer lock: the memory went away; the buffer falls silent.
  void Silence() { playing_ = false; }

  ~SoundBuffer() override = default;  // through Release, or when registering fails

 private:
  std::shared_ptr<SoundMemory> memory_;
  ULONG refs_ = 1;
  bool playing_ = false;
  bool looping_ = false;
  std::int64_t position_ = 0;  // in frames at the mixer's rate
};

// Every buffer that is not yet released; they are mixed as one source.
void RegisterBuffer(SoundBuffer* buffer);
void UnregisterBuffer(SoundBuffer* buffer);

}  // namespace soft
