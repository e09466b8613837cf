// The SDL2 backend: ties the window, the pacing, the keyboard, the audio device and reporting to
// the platform's seam.
#include "platform/backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/report.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/video.h"
#include "platform/soft/core/state.h"
#include "platform/soft/mixer.h"
#include "platform/text.h"

namespace platform::sdl {
namespace {

class SdlBackend final : public Backend {
 public:
  void Configure(const Settings& settings) {
    settings_ = settings;
    video_.set_start_windowed(settings.windowed);
    video_.set_renderer(settings.renderer);
    video_.set_vsync(settings.vsync);
  }
  const Settings& settings() const { return settings_; }

  bool OpenWindow(const char* caption_cp932) override {
    if (!video_.Open(Cp932ToUtf8(caption_cp932).c_str())) {
      std::fprintf(stderr, "karuneo: cannot open the window: %s\n", video_.error().c_str());
      return false;
    }
    if (settings_.debug)
      std::fprintf(stderr, "karuneo: %s\n", video_.presenter_description().c_str());
    return true;
  }

  void CloseWindow() override { video_.Close(); }

  // Asked before the window exists (the shell sizes its window by them); starting the video here
  // lets them give the desktop's size. Without a display they say 640 x 480 and the window fails.
  int ScreenWidth() override {
    video_.Start();
    return video_.DesktopWidth();
  }
  int ScreenHeight() override {
    video_.Start();
    return video_.DesktopHeight();
  }

  void ShowCursor(bool show) override { video_.SetCursorVisible(show); }

  void PollEvents(std::vector<Event>& out) override {
    if (!video_.is_open()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      video_.HandleEvent(event);
      translator_.Translate(event, out);
      if (translator_.TakeToggleRequest()) video_.ToggleFullscreen();
    }
  }

  void WaitEvents(std::vector<Event>& out) override {
    PollEvents(out);
    while (out.empty() && video_.is_open()) {
      SDL_WaitEventTimeout(nullptr, 10);  // leaves the event queued for the poll
      PollEvents(out);
    }
    if (!video_.is_open()) Backend::WaitEvents(out);
  }

  void Present(const Picture& picture) override {
    video_.Show(picture);
    pacer_.Wait();
  }

  std::int64_t NowMilliseconds() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  void DebugOutput(const char* text_cp932) override { WriteDebugOutput(text_cp932); }

  void MessageBox(const char* text_cp932, const char* caption_cp932) override {
    ShowMessageBox(video_.window(), text_cp932, caption_cp932);
  }

  void OpenAudio() override { audio_.Open(); }
  void CloseAudio() override { audio_.Close(); }

  Video& video() { return video_; }
  FramePacer& pacer() { return pacer_; }

 private:
  Settings settings_;
  Video video_;
  EventTranslator translator_;
  FramePacer pacer_;
  AudioOut audio_;
};

SdlBackend& TheBackend() {
  // Never destroyed: the layers may still report after main() returns.
  static SdlBackend* backend = new SdlBackend;
  return *backend;
}

// At exit the audio thread must stop before the mixer's state is destroyed: the mixer is made
// first, so this handler, registered after it, runs before the mixer goes.
void ShutDownAtExit() {
  TheBackend().CloseAudio();
  TheBackend().CloseWindow();
  SDL_Quit();
}

}  // namespace

void Install(const Settings& settings) {
  TheBackend().Configure(settings);
  platform::SetBackend(&TheBackend());
  soft::ResetCoreState();
  static const bool registered = [] {
    soft::Mixer::Instance().Lock();
    soft::Mixer::Instance().Unlock();
    return std::atexit(&ShutDownAtExit) == 0;
  }();
  (void)registered;
}

SDL_Window* MainWindow() { return TheBackend().video().window(); }
const Video& CurrentVideo() { return TheBackend().video(); }
const FramePacer& CurrentPacer() { return TheBackend().pacer(); }

}  // namespace platform::sdl
