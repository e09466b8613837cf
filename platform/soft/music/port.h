// The default port: our sequencer driving the synthesiser, as one source of the mixer. The game
// thread hands it commands; the audio thread takes them at the start of each block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/host/synth.h"
#include "platform/soft/mixer.h"
#include "platform/soft/music/sequencer.h"

namespace soft::music {

class MusicPort final : public AudioSource {
 public:
  // Without a synthesiser the sequencer still runs, silently.
  explicit MusicPort(std::unique_ptr<host::Synth> synth);
  ~MusicPort() override;

  // Game thread.
  void Play(PlayRequest request);
  void Stop(bool at_measure);

  // Audio thread, under the mixer's lock.
  void RenderAdd(float* out, int frames) override;
  // Under the mixer's lock: passed to the synthesiser.
  void GainChanged(float gain) override;

 private:
  enum class CommandKind { kPlay, kStopNow, kStopAtMeasure };
  struct Command {
    CommandKind kind;
    PlayRequest request;
  };
  class BlockSink;

  void Post(Command command);

  std::mutex mutex_;  // guards queue_ only
  std::vector<Command> queue_;
  std::vector<Command> taken_;  // audio thread
  Sequencer sequencer_;
  std::unique_ptr<host::Synth> synth_;
  std::int64_t frames_ = 0;
};

// Adds a message to the test record, when recording (hooks.h).
void RecordMidi(std::int64_t frame, const MidiMessage& message);

}  // namespace soft::music
