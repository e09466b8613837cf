#include "platform/soft/music/hooks.h"

#include <mutex>

#include "platform/soft/music/port.h"

namespace soft {
namespace {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

struct HookState {
  std::mutex mutex;
  std::string soundfont = kDefaultSoundFont;
  bool recording = false;
  std::vector<MidiRecord> records;
};

HookState& State() {
  static HookState state;
  return state;
}

}  // namespace

void SetSoundFontPath(std::string path) {
  std::lock_guard lock(State().mutex);
  State().soundfont = std::move(path);
}

std::string SoundFontPath() {
  std::lock_guard lock(State().mutex);
  return State().soundfont;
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
