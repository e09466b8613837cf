// The performance: Init opens the host's synthesiser (host::ChooseSynth) and its port; PlaySegment
// and Stop post to the port; the library's messages become debug lines.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/debug.h"
#include "platform/host/synth.h"
#include "platform/soft/faults.h"
#include "platform/soft/mixer.h"
#include "platform/soft/music/hooks.h"
#include "platform/soft/music/objects.h"

namespace soft::music {
namespace {

// What the synthesiser's libraries said, as debug lines.
void PassOnLibraryMessages() {
  for (const std::string& line : host::TakeLibraryMessages()) OutputDebugStringA(line.c_str());
}

// The host's synthesiser, on the given SoundFont or its own choice. Null: the music is silent, and
// the game plays the same either way.
std::unique_ptr<host::Synth> OpenSynth() {
  host::SynthChoice choice = host::ChooseSynth(SoundFontPath(), SoundFontChosen(), kMixRate);
  for (const std::string& line : choice.debug_lines) OutputDebugStringA(line.c_str());
  if (!choice.player_line.empty()) std::fputs(choice.player_line.c_str(), stderr);
  return std::move(choice.synth);
}

}  // namespace

HRESULT Performance::Init(DirectMusic** music, void*, HWND) {
  if (const HRESULT fault = TakeFault("Init"); fault != 0) return fault;
  if (ready_) return S_FALSE;
  if (music != nullptr) {
    if (*music == nullptr) {
      direct_music_ = std::make_unique<DirectMusic>();
      *music = direct_music_.get();
    }
  }
  ready_ = true;
  // The SDL backend opens its device now; opening it twice is harmless.
  platform::CurrentBackend().OpenAudio();
  return S_OK;
}

HRESULT Performance::AddPort(void* port) {
  if (const HRESULT fault = TakeFault("AddPort"); fault != 0) return fault;
  if (!ready_) return DMUS_E_NOT_INIT;
  if (port != nullptr) return E_INVALIDARG;  // only the default port exists here
  if (port_) return S_OK;
  port_ = std::make_unique<MusicPort>(OpenSynth());
  Mixer::Instance().Attach(port_.get(), SourceKind::kMusic);
  return S_OK;
}

HRESULT Performance::PlaySegment(MusicSegment* segment, DWORD, REFERENCE_TIME,
                                 void** segment_state) {
  if (segment_state != nullptr) *segment_state = nullptr;  // no segment states are kept
  if (!ready_ || !port_) return DMUS_E_NOT_INIT;
  PassOnLibraryMessages();  // what the synthesiser said while playing
  auto* ours = dynamic_cast<Segment*>(segment);
  if (ours == nullptr) return E_POINTER;
  // Every boundary flag starts the segment at once, in place of the one playing.
  port_->Play(ours->Request());
  return S_OK;
}

HRESULT Performance::Stop(MusicSegment* segment, void*, MUSIC_TIME, DWORD flags) {
  if (!ready_ || !port_) return DMUS_E_NOT_INIT;
  PassOnLibraryMessages();
  // Only one segment ever plays, so stopping any segment stops that one.
  (void)segment;
  port_->Stop((flags & DMUS_SEGF_MEASURE) != 0);
  return S_OK;
}

void Performance::ClosePort() {
  if (!port_) return;
  // Once the mixer lets go, the audio thread is out of the port for good.
  Mixer::Instance().Detach(port_.get());
  port_.reset();
}

HRESULT Performance::CloseDown() {
  ClosePort();
  ready_ = false;
  return S_OK;
}

ULONG Performance::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

Performance::~Performance() { ClosePort(); }

}  // namespace soft::music
