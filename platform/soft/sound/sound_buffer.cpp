// Sound buffers: play state, positions, Lock/Unlock, loss and restore.
#include "platform/soft/sound/sound_buffer.h"

#include <algorithm>
#include <new>

#include "platform/soft/faults.h"
#include "platform/soft/sound/mixer_lock.h"

namespace soft {

// Duplicates are built from the same pointer, so the samples live until the last buffer sharing
// them is deleted.
SoundBuffer::SoundBuffer(std::shared_ptr<SoundMemory> memory) : memory_(std::move(memory)) {}

// Loss hides the play state, and looping is reported only while playing, though looping_ keeps its
// value after a stop.
HRESULT SoundBuffer::GetStatus(DWORD* status) {
  if (const HRESULT fault = TakeFault("GetStatus"); fault != 0) return fault;
  if (status == nullptr) return DSERR_INVALIDPARAM;
  MixerLock lock;
  if (memory_->lost) {
    *status = DSBSTATUS_BUFFERLOST;
  } else {
    *status = playing_ ? DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0) : 0;
  }
  return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (const HRESULT fault = TakeFault("Play"); fault != 0) return fault;
  MixerLock lock;
  if (memory_->lost) return DSERR_BUFFERLOST;
  // A playing buffer only takes the new looping flag; it is not restarted.
  looping_ = (flags & DSBPLAY_LOOPING) != 0;
  // MixInto relies on this test: with no mixed frames a looping buffer would never advance and its
  // loop would not end.
  if (memory_->mixed_frames > 0) playing_ = true;
  return DS_OK;
}

// The position is kept, so a later Play carries on from here unless SetCurrentPosition moves it.
HRESULT SoundBuffer::Stop() {
  if (const HRESULT fault = TakeFault("Stop"); fault != 0) return fault;
  MixerLock lock;
  playing_ = false;
  return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position) {
  if (const HRESULT fault = TakeFault("SetCurrentPosition"); fault != 0) return fault;
  MixerLock lock;
  const SoundMemory& memory = *memory_;
  if (position >= memory.bytes.size()) return DSERR_INVALIDPARAM;
  // A position inside a frame rounds down to its start: with 4-byte frames, byte 10 means frame 2.
  const std::int64_t frame = position / static_cast<DWORD>(memory.format.BlockAlign());
  // MixFrames rounds to nearest and can land on the end, so the result is held to the last mixed
  // frame; MixInto needs a position below the total. The inner max covers a buffer with no mixed
  // frames.
  position_ = std::min(MixFrames(frame, memory.format.rate),
                       std::max<std::int64_t>(0, memory.mixed_frames - 1));
  return DS_OK;
}

// The mixer lock is dropped on return, not held until Unlock. The caller may write meanwhile
// because mixing reads the converted samples, not these bytes.
HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                          DWORD* bytes2, DWORD) {
  if (const HRESULT fault = TakeFault("SoundBuffer::Lock"); fault != 0) return fault;
  if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
  MixerLock lock;
  SoundMemory& memory = *memory_;
  if (memory.lost) return DSERR_BUFFERLOST;
  const std::size_t size = memory.bytes.size();
  // Refusing more bytes than the buffer holds also keeps the two parts from overlapping.
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // A range past the end wraps round to the start, as in a circular buffer.
  const DWORD first = static_cast<DWORD>(std::min<std::size_t>(bytes, size - offset));
  // In a 1000-byte buffer, 300 bytes from offset 900 give a first part of 100 and a second of 200
  // from the start.
  const DWORD second = bytes - first;
  if (second != 0 && (part2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
  *part1 = memory.bytes.data() + offset;
  *bytes1 = first;
  if (part2 != nullptr) *part2 = second != 0 ? memory.bytes.data() : nullptr;
  if (bytes2 != nullptr) *bytes2 = second;
  return DS_OK;
}

HRESULT SoundBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
  if (const HRESULT fault = TakeFault("SoundBuffer::Unlock"); fault != 0) return fault;
  SoundMemory& memory = *memory_;
  // Compares the length with the room left after the pointer, so no address past the end is ever
  // formed.
  const auto inside = [&memory](void* part, DWORD length) {
    const auto* begin = memory.bytes.data();
    const auto* p = static_cast<const std::uint8_t*>(part);
    return p >= begin && p <= begin + memory.bytes.size() &&
           length <= static_cast<std::size_t>(begin + memory.bytes.size() - p);
  };
  if (part1 == nullptr || !inside(part1, bytes1)) return DSERR_INVALIDPARAM;
  if (bytes2 != 0 && (part2 == nullptr || !inside(part2, bytes2))) return DSERR_INVALIDPARAM;
  // Converted here, on the caller's thread, so that the audio thread only sums.
  std::vector<float> mixed;
  try {
    // The whole buffer is converted, whatever range was locked, because the filter makes each
    // output sample from many input frames around it.
    mixed = ConvertToMixRate(memory.format, memory.bytes.data(), memory.bytes.size());
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  {
    MixerLock lock;
    // Tested after the conversion because the memory can be lost while that runs. The owner must
    // then restore and fill it again.
    if (memory.lost) return DSERR_BUFFERLOST;
    // Size and format do not change, so the new samples have the same length and the positions of
    // all sharing buffers stay valid.
    memory.mixed.swap(mixed);
  }
  return DS_OK;  // the old samples are freed here, outside the lock
}

HRESULT SoundBuffer::Restore() {
  if (const HRESULT fault = TakeFault("SoundBuffer::Restore"); fault != 0) return fault;
  MixerLock lock;
  SoundMemory& memory = *memory_;
  // Once one buffer has restored the shared memory, a duplicate's call must not wipe what was
  // filled in since.
  if (!memory.lost) return DS_OK;
  // The memory comes back empty: the owner must fill it again.
  const std::uint8_t silence = memory.format.bits == 8 ? 0x80 : 0x00;
  std::fill(memory.bytes.begin(), memory.bytes.end(), silence);
  std::fill(memory.mixed.begin(), memory.mixed.end(), 0.0f);
  // This clears the loss for every buffer sharing the memory, but restarts none: each needs its
  // own Play.
  memory.lost = false;
  return DS_OK;
}

ULONG SoundBuffer::Release() {
  ULONG left = 0;
  {
    // Mixing runs under this lock, so once the buffer is unregistered here the audio thread can no
    // longer reach it, and the delete can follow outside.
    MixerLock lock;
    left = --refs_;
    if (left == 0) UnregisterBuffer(this);
  }
  if (left == 0) delete this;
  return left;
}

// Adds to out, which holds interleaved stereo, and leaves it untouched when idle.
void SoundBuffer::MixInto(float* out, int frames) {
  if (!playing_) return;
  const SoundMemory& memory = *memory_;
  const std::int64_t total = memory.mixed_frames;
  const float* data = memory.mixed.data();
  const bool mono = memory.format.channels == 1;
  int done = 0;
  while (done < frames) {
    // Each pass runs to the end of the request or of the sound. With 1000 frames, position 900 and
    // 480 wanted, a looping buffer adds 100, then 380 from the start; a one-shot adds 100 and
    // stops.
    const int n = static_cast<int>(std::min<std::int64_t>(frames - done, total - position_));
    const float* source = data + position_ * memory.format.channels;
    float* target = out + done * 2;
    if (mono) {
      for (int i = 0; i < n; ++i) {
        target[2 * i] += source[i];
        target[2 * i + 1] += source[i];
      }
    } else {
      for (int i = 0; i < 2 * n; ++i) target[i] += source[i];
    }
    done += n;
    position_ += n;
    if (position_ >= total) {
      // At the end a buffer played once falls idle and rewinds, so that the next Play starts it
      // from the beginning; a looping one goes round.
      position_ = 0;
      if (!looping_) {
        playing_ = false;
        return;
      }
    }
  }
}

}  // namespace soft
