// The mixer: sums its sources, each scaled by the gain of its kind, and limits the sum.
#include "platform/soft/mixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace soft {

namespace {

struct Entry {
  AudioSource* source;
  SourceKind kind;
};

struct MixerState {
  std::recursive_mutex mutex;
  std::vector<Entry> sources;
  float gains[2] = {1.0f, 1.0f};  // by SourceKind
  // Where a scaled source renders; sized for the largest pull so far (headless pulls 4800).
  std::vector<float> scratch = std::vector<float>(4800 * kMixChannels);
};

// Never destroyed: an audio thread may still pull while the program's statics go away.
MixerState& State() {
  static MixerState* state = new MixerState;
  return *state;
}

int KindIndex(SourceKind kind) { return kind == SourceKind::kMusic ? 1 : 0; }

}  // namespace

Mixer& Mixer::Instance() {
  static Mixer mixer;
  return mixer;
}

void Mixer::Attach(AudioSource* source, SourceKind kind) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  auto found = std::find_if(state.sources.begin(), state.sources.end(),
                            [source](const Entry& e) { return e.source == source; });
  if (found == state.sources.end())
    state.sources.push_back({source, kind});
  else
    found->kind = kind;
  source->GainChanged(state.gains[KindIndex(kind)]);
}

void Mixer::Detach(AudioSource* source) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.sources, [source](const Entry& e) { return e.source == source; });
}

void Mixer::SetGain(SourceKind kind, float gain) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.gains[KindIndex(kind)] = gain > 0.0f ? gain : 0.0f;  // NaN counts as silence
  for (const Entry& entry : state.sources)
    if (entry.kind == kind) entry.source->GainChanged(state.gains[KindIndex(kind)]);
}

void Mixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  auto& state = State();
  const int samples = frames * kMixChannels;
  std::fill(out, out + samples, 0.0f);
  std::lock_guard lock(state.mutex);
  for (const Entry& entry : state.sources) {
    const float gain = state.gains[KindIndex(entry.kind)];
    if (gain == 1.0f) {
      entry.source->RenderAdd(out, frames);
      continue;
    }
    if (state.scratch.size() < static_cast<std::size_t>(samples)) state.scratch.resize(samples);
    float* scratch = state.scratch.data();
    std::fill(scratch, scratch + samples, 0.0f);
    entry.source->RenderAdd(scratch, frames);
    for (int i = 0; i < samples; ++i) out[i] += gain * scratch[i];
  }
  for (int i = 0; i < samples; ++i) out[i] = Limit(out[i]);
}

void Mixer::Lock() { State().mutex.lock(); }
void Mixer::Unlock() { State().mutex.unlock(); }

float Limit(float sample) {
  const float magnitude = std::fabs(sample);
  if (magnitude < kLimitKnee) return sample;
  if (std::isnan(sample)) return 0.0f;
  // u / sqrt(1 + u^2) leaves the identity with slope 1 and no bend (its second derivative is 0
  // there too) and approaches 1 from below. Square root and division are exactly rounded, so the
  // mix is the same on every machine. Past 1e6 (and at infinity) it is 1 in float.
  constexpr float kRoom = 1.0f - kLimitKnee;
  const float u = std::min((magnitude - kLimitKnee) / kRoom, 1e6f);
  return std::copysign(kLimitKnee + kRoom * (u / std::sqrt(1.0f + u * u)), sample);
}

float VolumeGain(int percent) {
  const float fraction = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  return fraction * fraction;
}

void SetVolumes(int music_percent, int sound_percent) {
  Mixer& mixer = Mixer::Instance();
  mixer.SetGain(SourceKind::kMusic, VolumeGain(music_percent));
  mixer.SetGain(SourceKind::kSound, VolumeGain(sound_percent));
}

}  // namespace soft
