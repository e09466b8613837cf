// Every live sound buffer, mixed as one source of the mixer; and the test controls over them.
#include <algorithm>
#include <vector>

#include "platform/soft/mixer.h"
#include "platform/soft/sound/mixer_lock.h"
#include "platform/soft/sound/sound_buffer.h"
#include "platform/soft/sound/sound_control.h"

namespace soft {

namespace {

class Voices final : public AudioSource {
 public:
  void RenderAdd(float* out, int frames) override {
    for (SoundBuffer* buffer : buffers) buffer->MixInto(out, frames);
  }
  std::vector<SoundBuffer*> buffers;
};

Voices& AllVoices() {
  static Voices* voices = [] {
    auto* made = new Voices;  // lives as long as the program: the mixer may hold it at exit
    Mixer::Instance().Attach(made);
    return made;
  }();
  return *voices;
}

}  // namespace

void RegisterBuffer(SoundBuffer* buffer) {
  Voices& voices = AllVoices();
  MixerLock lock;
  voices.buffers.push_back(buffer);
}

void UnregisterBuffer(SoundBuffer* buffer) {
  Voices& voices = AllVoices();
  MixerLock lock;
  std::erase(voices.buffers, buffer);
}

void LoseSoundBuffer(DirectSoundBuffer* buffer) {
  if (buffer == nullptr) return;
  Voices& voices = AllVoices();
  MixerLock lock;
  const auto& memory = static_cast<SoundBuffer*>(buffer)->memory();
  memory->lost = true;
  for (SoundBuffer* other : voices.buffers)
    if (other->memory() == memory) other->Silence();
}

void LoseAllSoundBuffers() {
  Voices& voices = AllVoices();
  MixerLock lock;
  for (SoundBuffer* buffer : voices.buffers) {
    buffer->memory()->lost = true;
    buffer->Silence();
  }
}

int LiveSoundBufferCount() {
  Voices& voices = AllVoices();
  MixerLock lock;
  return static_cast<int>(voices.buffers.size());
}

}  // namespace soft
