// The music platform's hooks: the SoundFont asked for and the one chosen, and the record of MIDI
// messages sent, for the tests.
#include "platform/soft/music/hooks.h"

#include <mutex>

#include "platform/soft/music/port.h"

namespace soft {
namespace {

struct HookState {
  std::mutex mutex;
  std::string soundfont;  // empty: searched for
  bool chosen = false;
  bool recording = false;
  std::vector<MidiRecord> records;
};

HookState& State() {
  static HookState state;
  return state;
}

}  // namespace

void SetSoundFontPath(std::string path, bool chosen) {
  std::lock_guard lock(State().mutex);
  State().soundfont = std::move(path);
  State().chosen = chosen && !State().soundfont.empty();
}

std::string SoundFontPath() {
  std::lock_guard lock(State().mutex);
  return State().soundfont;
}

bool SoundFontChosen() {
  std::lock_guard lock(State().mutex);
  return State().chosen;
}

void StartMidiRecording() {
  std::lock_guard lock(State().mutex);
  State().records.clear();
  State().recording = true;
}

void StopMidiRecording() {
  std::lock_guard lock(State().mutex);
  State().recording = false;
}

std::vector<MidiRecord> RecordedMidi() {
  std::lock_guard lock(State().mutex);
  return State().records;
}

namespace music {

void RecordMidi(std::int64_t frame, const MidiMessage& message) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.recording)
    state.records.push_back({frame, message.status, message.data1, message.data2});
}

}  // namespace music
}  // namespace soft
