// A scripted sound buffer for the layer's playback tests: it reports the status it is given,
// logs every call, and holds its own bytes for fills.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sound.h"
#include "sound/sound.h"

namespace sound_test {

// Stands in for a real sound buffer: a test sets the status and result fields, hands the buffer to
// a slot and reads back what was called. Calls go as "name.call" into a log that several buffers
// can share, so the order across buffers shows. Play and Stop move the status themselves, but a
// started sound never ends until something clears it. InstallSlot builds the table record around
// such buffers.
class FakeBuffer final : public DirectSoundBuffer {
 public:
  FakeBuffer(std::string name, std::vector<std::string>* log, DWORD size = 8)
      : bytes(size, 0), name_(std::move(name)), log_(log) {}

  HRESULT GetStatus(DWORD* out) override {
    Log("GetStatus");
    if (status_result != DS_OK) return status_result;
    *out = status;
    return DS_OK;
  }
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    Log(flags == DSBPLAY_LOOPING ? "Play(loop)" : "Play");
    status = DSBSTATUS_PLAYING;
    return DS_OK;
  }
  HRESULT Stop() override {
    Log("Stop");
    status = 0;
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD position) override {
    Log("SetCurrentPosition(" + std::to_string(position) + ")");
    return DS_OK;
  }
  // Logged before the result is decided, so a failed lock shows too. The range comes back as one
  // part from the start of the bytes, so the size must not exceed the constructor's.
  HRESULT Lock(DWORD offset, DWORD size, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
               DWORD) override {
    Log("Lock(" + std::to_string(offset) + "," + std::to_string(size) + ")");
    if (lock_result != DS_OK) return lock_result;
    *part1 = bytes.data();
    *bytes1 = size;
    *part2 = nullptr;
    *bytes2 = 0;
    return DS_OK;
  }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override {
    Log("Unlock");
    return DS_OK;
  }
  // A failed restore leaves the status lost, so the next play tries again.
  HRESULT Restore() override {
    Log("Restore");
    if (restore_result == DS_OK) status = 0;
    return restore_result;
  }
  // Frees nothing, so a buffer can be a plain member of a fixture.
  ULONG Release() override {
    Log("Release");
    return 0;
  }

  DWORD status = 0;
  HRESULT status_result = DS_OK;
  HRESULT lock_result = DS_OK;
  HRESULT restore_result = DS_OK;
  std::vector<BYTE> bytes;

 private:
  void Log(const std::string& call) { log_->push_back(name_ + "." + call); }
  std::string name_;
  std::vector<std::string>* log_;
};

// Puts a record holding `buffers` (any may be null) and `data` into `slot` of the table.
inline SOUNDOBJ* InstallSlot(std::int32_t slot, const std::vector<DirectSoundBuffer*>& buffers,
                             const std::vector<BYTE>& data) {
  // The buffer pointers sit at the record's end: two buffers need the offset plus two pointers,
  // none still gets room for one.
  const std::size_t size = offsetof(SOUNDOBJ, lpDSBuffer) +
                           sizeof(DirectSoundBuffer*) * (buffers.empty() ? 1 : buffers.size());
  // Zeroed memory starts iCurrent at 0 and leaves lpWaveData null when there is no data.
  auto* sound = static_cast<SOUNDOBJ*>(GlobalAlloc(GMEM_ZEROINIT, size));
  sound->DupCount = static_cast<std::int32_t>(buffers.size());
  sound->dwWaveSize = static_cast<DWORD>(data.size());
  if (!data.empty()) {
    sound->lpWaveData = static_cast<BYTE*>(GlobalAlloc(0, data.size()));
    std::copy(data.begin(), data.end(), sound->lpWaveData);
  }
  for (std::size_t i = 0; i < buffers.size(); ++i) sound->lpDSBuffer[i] = buffers[i];
  lpSOUND[slot] = sound;
  return sound;
}

}  // namespace sound_test
