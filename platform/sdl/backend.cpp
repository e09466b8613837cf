// The SDL2 backend: ties the window, the pacing, the keyboard, the controllers, the audio device
// and reporting to the platform's seam.
#include "platform/backend.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/host/open_file.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/host/frame_wait.h"
#include "platform/sdl/input.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/report.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/video.h"
#include "platform/soft/core/folders.h"
#include "platform/soft/core/state.h"
#include "platform/soft/display/display_control.h"
#include "platform/soft/mixer.h"
#include "platform/text.h"

namespace platform::sdl {
namespace {

class SdlBackend final : public Backend {
 public:
  void Configure(const Settings& settings) {
    settings_ = settings;
    video_.set_start_windowed(settings.windowed);
    if (log_ != nullptr) std::fclose(log_);
    log_ = nullptr;
    if (!settings.log_path.empty()) {
      log_ = host::OpenFile(settings.log_path, "ae");
      if (log_ == nullptr)
        std::fprintf(stderr, "karuneo: cannot open the log %s: %s\n", settings.log_path.c_str(),
                     std::strerror(errno));
    }
    reporter_.SetOutputs(settings.debug ? stderr : nullptr, log_, settings.log_path);
    video_.set_renderer(settings.renderer);
    video_.set_vsync(settings.vsync);
    translator_.SetKeys(settings.keys);
  }
  const Settings& settings() const { return settings_; }

  bool OpenWindow(const char* caption_cp932) override {
    caption_ = Cp932ToUtf8(caption_cp932);
    if (!video_.Open(caption_.c_str())) {
      std::fprintf(stderr, "karuneo: cannot open the window: %s\n", video_.error().c_str());
      return false;
    }
    // Without a font the game still runs; its texts are not drawn.
    if (const std::string problem = soft::FontProblem(); !problem.empty())
      std::fprintf(stderr, "karuneo: %s; texts are not drawn\n", problem.c_str());
    if (settings_.gamepad) {
      gamepads_.Start(settings_.controller_mappings_file,
                      [this](const std::string& line) { reporter_.Note(line); });
    }
    reporter_.Note("karuneo: " + video_.presenter_description());
    return true;
  }

  void CloseWindow() override {
    std::vector<Event> released;  // the window is going: nobody reads these
    gamepads_.Stop(translator_.holders(), released);
    video_.Close();
  }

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
      gamepads_.Translate(event, translator_.holders(), out);
      translator_.Translate(event, out);
      if (translator_.TakeToggleRequest()) video_.ToggleFullscreen();
      if (translator_.TakeScreenshotRequest()) SaveShownPicture();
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
    if (title_until_ && std::chrono::steady_clock::now() >= *title_until_) {
      title_until_.reset();
      if (video_.window() != nullptr) SDL_SetWindowTitle(video_.window(), caption_.c_str());
    }
    shown_.Keep(picture);
    video_.Show(picture);
    pacer_.Wait();
    if (present_hook_) present_hook_(presented_);
    ++presented_;
  }

  std::int64_t NowMilliseconds() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void Sleep(std::uint32_t milliseconds) override { host::Sleep(milliseconds); }

  void DebugOutput(const char* text_cp932) override { reporter_.Debug(text_cp932); }

  void MessageBox(const char* text_cp932, const char* caption_cp932) override {
    const std::string text = Cp932ToUtf8(text_cp932);
    const std::string caption = Cp932ToUtf8(caption_cp932);
    reporter_.Box(caption, text, ShowMessageBox(video_.window(), text, caption));
  }

  void OpenAudio() override {
    audio_.Open([this](const std::string& line) { reporter_.Note(line); });
  }
  void CloseAudio() override { audio_.Close(); }

  Video& video() { return video_; }
  FramePacer& pacer() { return pacer_; }
  void set_present_hook(std::function<void(int)> hook) {
    present_hook_ = std::move(hook);
    presented_ = 0;
  }
  Reporter& reporter() { return reporter_; }

 private:
  // Into the save folder's screenshots/; the path (or why not) on stderr, and for a few seconds
  // in the window's title, where a player without a terminal sees it.
  void SaveShownPicture() {
    if (shown_.empty()) return;
    const std::string& save = soft::CurrentFolders().save;
    std::string error;
    const std::string path = SaveScreenshot(save.empty() ? "screenshots" : save + "/screenshots",
                                            shown_.picture(), std::time(nullptr), error);
    const std::string said =
        path.empty() ? "no screenshot: " + error : "screenshot " + host::ShownPath(path);
    std::fprintf(stderr, "karuneo: %s\n", said.c_str());
    if (video_.window() != nullptr) {
      SDL_SetWindowTitle(video_.window(), (caption_ + " - " + said).c_str());
      title_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    }
  }

  Settings settings_;
  Video video_;
  EventTranslator translator_;
  Gamepads gamepads_;
  FramePacer pacer_;
  AudioOut audio_;
  std::function<void(int)> present_hook_;
  int presented_ = 0;
  Reporter reporter_;
  std::FILE* log_ = nullptr;
  ShownPicture shown_;
  std::string caption_;  // the window's own title, UTF-8
  std::optional<std::chrono::steady_clock::time_point> title_until_;  // a screenshot's title
};

SdlBackend& TheBackend() {
  // Never destroyed: the layers may still report after main() returns.
  static SdlBackend* backend = new SdlBackend;
  return *backend;
}

// At exit the audio thread must stop before the mixer's state is destroyed: the mixer is made
// first, so this handler, registered after it, runs before the mixer goes.
void ShutDownAtExit() {
  TheBackend().reporter().Finish();
  TheBackend().CloseAudio();
  TheBackend().CloseWindow();
  SDL_Quit();
}

}  // namespace

bool LogLost() { return TheBackend().reporter().log_lost(); }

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
void SetPresentHook(std::function<void(int frame)> hook) {
  TheBackend().set_present_hook(std::move(hook));
}

}  // namespace platform::sdl
