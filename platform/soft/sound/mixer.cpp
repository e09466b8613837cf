// The mixer: sums its sources into the output and limits the sum to [-1, 1].
#include "platform/soft/mixer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace soft {

namespace {

struct MixerState {
  std::recursive_mutex mutex;
  std::vector<AudioSource*> sources;
};

// Never destroyed: an audio thread may still pull while the program's statics go away.
MixerState& State() {
  static MixerState* state = new MixerState;
  return *state;
}

}  // namespace

Mixer& Mixer::Instance() {
  static Mixer mixer;
  return mixer;
}

void Mixer::Attach(AudioSource* source) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (std::find(state.sources.begin(), state.sources.end(), source) == state.sources.end()) {
    state.sources.push_back(source);
  }
}

void Mixer::Detach(AudioSource* source) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.sources, source);
}

void Mixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  auto& state = State();
  const int samples = frames * kMixChannels;
  std::fill(out, out + samples, 0.0f);
  std::lock_guard lock(state.mutex);
  for (AudioSource* source : state.sources) source->RenderAdd(out, frames);
  for (int i = 0; i < samples; ++i) {
    const float v = out[i];
    // NaN compares false both ways and would pass through a plain clamp.
    out[i] = v >= 1.0f ? 1.0f : (v <= -1.0f ? -1.0f : (v == v ? v : 0.0f));
  }
}

void Mixer::Lock() { State().mutex.lock(); }
void Mixer::Unlock() { State().mutex.unlock(); }

}  // namespace soft
