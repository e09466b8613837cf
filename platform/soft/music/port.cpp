// The music port: commands posted by the game thread and taken by the audio thread at the start
// of each block; the sequencer's messages rendered by the synthesiser at their frames.
#include "platform/soft/music/port.h"

#include <utility>

namespace soft::music {

// Renders the synthesiser up to each message's frame before sending it, so every message
// starts where the sequencer placed it.
class MusicPort::BlockSink final : public MidiSink {
 public:
  BlockSink(MusicPort& port, float* out) : port_(port), out_(out) {}

  void At(int frame, const MidiMessage& message) override {
    RenderTo(frame);
    if (port_.synth_) port_.synth_->Send(message.status, message.data1, message.data2);
    RecordMidi(port_.frames_ + frame, message);
  }

  void RenderTo(int frame) {
    if (frame <= rendered_) return;
    if (port_.synth_) port_.synth_->RenderAdd(out_ + rendered_ * kMixChannels, frame - rendered_);
    rendered_ = frame;
  }

 private:
  MusicPort& port_;
  float* out_;
  int rendered_ = 0;
};

MusicPort::MusicPort(std::unique_ptr<host::Synth> synth) : synth_(std::move(synth)) {
  queue_.reserve(8);
  taken_.reserve(8);
}

MusicPort::~MusicPort() = default;

void MusicPort::Post(Command command) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(command));
}

void MusicPort::Play(PlayRequest request) { Post({CommandKind::kPlay, std::move(request)}); }

void MusicPort::Stop(bool at_measure) {
  Post({at_measure ? CommandKind::kStopAtMeasure : CommandKind::kStopNow, {}});
}

void MusicPort::GainChanged(float gain) {
  if (synth_) synth_->SetGain(gain);
}

void MusicPort::RenderAdd(float* out, int frames) {
  if (frames <= 0) return;
  {
    std::lock_guard lock(mutex_);
    taken_.swap(queue_);
  }
  BlockSink sink(*this, out);
  for (Command& command : taken_) {
    switch (command.kind) {
      case CommandKind::kPlay:
        sequencer_.Play(std::move(command.request), sink);
        break;
      case CommandKind::kStopNow:
        sequencer_.StopNow(sink);
        break;
      case CommandKind::kStopAtMeasure:
        sequencer_.StopAtMeasure(sink);
        break;
    }
  }
  taken_.clear();
  sequencer_.Advance(frames, sink);
  sink.RenderTo(frames);
  frames_ += frames;
}

}  // namespace soft::music
