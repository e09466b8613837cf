// A minimal mixer for linking before the sound library provides one: sums the attached sources.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/soft/mixer.h"

namespace soft {
namespace {
std::recursive_mutex mixer_mutex;
std::vector<AudioSource*> sources;
}  // namespace

Mixer& Mixer::Instance() {
  static Mixer mixer;
  return mixer;
}

void Mixer::Attach(AudioSource* source) {
  std::lock_guard lock(mixer_mutex);
  sources.push_back(source);
}

void Mixer::Detach(AudioSource* source) {
  std::lock_guard lock(mixer_mutex);
  std::erase(sources, source);
}

void Mixer::Render(float* out, int frames) {
  std::lock_guard lock(mixer_mutex);
  std::fill(out, out + frames * kMixChannels, 0.0f);
  for (AudioSource* source : sources) source->RenderAdd(out, frames);
  for (int i = 0; i < frames * kMixChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Lock() { mixer_mutex.lock(); }
void Mixer::Unlock() { mixer_mutex.unlock(); }

}  // namespace soft
