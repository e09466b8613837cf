// Music: one second of a 16-channel piece through our sequencer and FluidSynth (TimGM6mb).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/soft/mixer.h"
#include "platform/soft/music/midi_reader.h"
#include "platform/soft/music/port.h"
#include "tests/music/midi_builder.h"

namespace {

// Four bars of 4/4 at 120 bpm: every channel plays an eighth-note line of its own (channel 9
// on the drum kit), so all 16 channels sound at once.
midi_test::Bytes SixteenChannelPiece() {
  std::vector<midi_test::Track> tracks;
  midi_test::Track tempo;
  tempo.Tempo(0, 500000).TimeSignature(0, 4, 2).End(4 * 4 * 480);
  tracks.push_back(tempo);
  for (int channel = 0; channel < 16; ++channel) {
    midi_test::Track t;
    t.Event(0, {0xC0 | channel, channel * 8});
    t.Event(0, {0xB0 | channel, 7, 90});
    for (int step = 0; step < 32; ++step) {
      const int key = channel == 9 ? 35 + step % 12 : 36 + channel * 3 + (step * 5) % 12;
      t.On(0, channel, key, 80).Off(240, channel, key);
    }
    t.End();
    tracks.push_back(t);
  }
  return midi_test::SmfFile(1, 480, tracks);
}

void BM_RenderMusic(benchmark::State& state) {
  std::unique_ptr<host::Synth> synth =
      host::ChooseSynth("/usr/share/sounds/sf2/TimGM6mb.sf2", false, soft::kMixRate).synth;
  if (!synth) {
    state.SkipWithError("TimGM6mb.sf2 is not installed");
    return;
  }
  std::optional<soft::music::Song> song = soft::music::ReadStandardMidiFile(SixteenChannelPiece());
  auto shared = std::make_shared<const soft::music::Song>(std::move(*song));
  soft::music::MusicPort port(std::move(synth));
  port.Play({shared, 0, 0, shared->length, soft::music::kRepeatForever});
  constexpr int kBlock = 800;  // one frame's worth, as the game pulls it
  std::vector<float> out(kBlock * soft::kMixChannels);
  for (auto _ : state) {
    for (int done = 0; done < soft::kMixRate; done += kBlock) {
      std::fill(out.begin(), out.end(), 0.0f);
      port.RenderAdd(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetLabel("one second of music per iteration");
}
BENCHMARK(BM_RenderMusic)->Unit(benchmark::kMillisecond);

}  // namespace
