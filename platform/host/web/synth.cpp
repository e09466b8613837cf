// The music in the browser: FluidSynth compiled to WebAssembly (npm's js-synthesizer, behind the
// shim in fluidsynth/), through the same code as on Linux (common/fluidsynth_synth.cpp), with the
// given SoundFont, else TimGM6mb, packed in the page's files where Debian keeps it.
#include <filesystem>
#include <system_error>

#include "platform/host/common/fluidsynth_synth.h"

namespace host {

SynthChoice ChooseSynth(const std::string& soundfont, bool chosen, int sample_rate) {
  static constexpr char kPacked[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  std::vector<std::string> candidates{soundfont};
  std::error_code error;
  if (soundfont.empty())
    candidates = std::filesystem::is_regular_file(kPacked, error)
                     ? std::vector<std::string>{kPacked}
                     : std::vector<std::string>{};
  return ChooseFluidSynth(candidates, chosen && !soundfont.empty(), sample_rate);
}

}  // namespace host

// FluidSynth's port looks up OpenMP and GLib at run time; emscripten's own dlsym would abort.
extern "C" void* dlsym(void*, const char*) { return nullptr; }
