// The music's synthesiser on FluidSynth, with a General MIDI SoundFont: the first of the host's
// candidates that loads.
#include "platform/host/common/fluidsynth_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define KARUNEO_HAS_DLSYM 1
#endif

namespace host {
namespace {

constexpr int kScratchFrames = 1024;
constexpr int kChannels = 2;
constexpr int kPolyphony = 40;
// FluidSynth's own default of 0.2 leaves our pieces near -28 dBFS RMS with TimGM6mb, far under
// the effects; this brings them to about -20 dBFS. Other SoundFonts play louder or softer.
constexpr double kGain = 0.52;

// Debian's FluidSynth is built with OpenMP, and for every block it renders it starts a team of
// threads that spin at a barrier: that costs more than the voices themselves. The thread that
// renders asks for a team of one, once (the call exists only where FluidSynth brought OpenMP).
void RenderOnThisThreadAlone() {
  thread_local bool asked = false;
  if (asked) return;
  asked = true;
#ifdef KARUNEO_HAS_DLSYM
  using SetNumThreads = void (*)(int);
  if (auto set = reinterpret_cast<SetNumThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
    set(1);
#endif
}

struct Handles {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  ~Handles() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

class FluidSynth final : public Synth {
 public:
  explicit FluidSynth(std::unique_ptr<Handles> handles)
      : handles_(std::move(handles)), scratch_(kScratchFrames * kChannels) {}
  void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
  void RenderAdd(float* out, int frames) override;

 private:
  std::unique_ptr<Handles> handles_;
  std::vector<float> scratch_;
};

// A debug line of plain ASCII, whatever bytes a path holds.
std::string Ascii(std::string line) {
  for (char& c : line)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return line;
}

std::unique_ptr<Synth> OpenFluidSynth(const std::string& soundfont_path, int sample_rate) {
  RouteLibraryMessages();
  auto handles = std::make_unique<Handles>();
  handles->settings = new_fluid_settings();
  if (!handles->settings) return nullptr;
  fluid_settings_setnum(handles->settings, "synth.sample-rate", sample_rate);
  // Only the audio thread touches the synthesiser, so its own locking is not needed.
  fluid_settings_setint(handles->settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(handles->settings, "synth.cpu-cores", 1);
  // FluidSynth's reverb and chorus stay on at their defaults: General MIDI pieces expect them.
  // 40 voices and linear interpolation keep even 16 busy channels under 3% of a core; when the
  // voices run out, FluidSynth takes released and quiet ones first, so fading tails go first.
  fluid_settings_setint(handles->settings, "synth.polyphony", kPolyphony);
  fluid_settings_setnum(handles->settings, "synth.gain", kGain);
  handles->synth = new_fluid_synth(handles->settings);
  if (!handles->synth) return nullptr;
  fluid_synth_set_interp_method(handles->synth, -1, FLUID_INTERP_LINEAR);
  if (fluid_synth_sfload(handles->synth, soundfont_path.c_str(), 1) == FLUID_FAILED) return nullptr;
  return std::make_unique<FluidSynth>(std::move(handles));
}

}  // namespace

SynthChoice ChooseFluidSynth(const std::vector<std::string>& candidates, bool chosen,
                             int sample_rate) {
  SynthChoice choice;
  const auto pass_on = [&choice] {
    for (std::string& line : TakeLibraryMessages()) choice.debug_lines.push_back(std::move(line));
  };
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // What is there but is not a regular file (a FIFO would block the game in FluidSynth's own
    // open) is not handed to it; a missing file is, so that FluidSynth says why.
    std::error_code no_status;
    const auto status = std::filesystem::status(candidates[i], no_status);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
      choice.synth = OpenFluidSynth(candidates[i], sample_rate);
    pass_on();
    if (choice.synth) return choice;
    const bool last = i + 1 == candidates.size();
    choice.debug_lines.push_back(Ascii("Music: cannot load the SoundFont " + candidates[i] +
                                       (last ? ", music is silent\n" : "\n")));
  }
  if (candidates.empty())
    choice.debug_lines.push_back("Music: no SoundFont found, music is silent\n");
  // The player named this file: tell them, not only the debug output.
  if (chosen && !candidates.empty())
    choice.player_line =
        "karuneo: cannot load the SoundFont " + candidates.front() + "; the music is silent\n";
  return choice;
}

void FluidSynth::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  fluid_synth_t* s = handles_->synth;
  const int channel = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(s, channel, data1);
      break;
    case 0x90:
      if (data2 == 0)
        fluid_synth_noteoff(s, channel, data1);
      else
        fluid_synth_noteon(s, channel, data1, data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(s, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(s, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(s, channel, data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(s, channel, data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(s, channel, data1 | data2 << 7);
      break;
    default:
      break;
  }
}

void FluidSynth::RenderAdd(float* out, int frames) {
  RenderOnThisThreadAlone();
  while (frames > 0) {
    const int n = std::min(frames, kScratchFrames);
    float* buf = scratch_.data();
    fluid_synth_write_float(handles_->synth, n, buf, 0, 2, buf, 1, 2);
    for (int i = 0; i < n * kChannels; ++i) out[i] += buf[i];
    out += n * kChannels;
    frames -= n;
  }
}

}  // namespace host
