// The window (full screen or windowed, Alt+Enter's switch) and the choice of the GPU or the
// software presenter that draws into it.
#include "platform/sdl/video.h"

#include "platform/sdl/host/display_loss.h"
#include "platform/sdl/host/video_driver.h"

namespace platform::sdl {

bool Video::Start() {
  if (started_) return true;
  // The display mode never changes, so losing focus need not minimise the window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window surface is the software presenter's own; SDL must not put a renderer behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The host's drivers for a real display; an explicit SDL_VIDEODRIVER still wins over this.
  if (const char* drivers = host::PreferredVideoDrivers())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  host::EndWhenTheDisplayGoes();
  started_ = true;
  return true;
}

bool Video::Open(const char* caption_utf8) {
  if (window_ != nullptr) return true;
  if (!Start()) return false;
  // Full screen is made at the desktop's size, so that it covers the screen even where no window
  // manager takes it to fullscreen.
  int width = DesktopWidth(), height = DesktopHeight();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (start_windowed_) {
    windowed_once_ = true;
    const int scale = WindowScale(0, 640, 480);
    width = 640 * scale;
    height = 480 * scale;
  } else {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow(caption_utf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (window_ == nullptr) {
    error_ = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  if (!ChoosePresenter()) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SetCursorVisible(false);
  return true;
}

bool Video::ChoosePresenter() {
  presenter_.reset();
  std::unique_ptr<Presenter> gpu;
  bool hardware = false;
  std::string gpu_description, gpu_error;
  if (renderer_setting_ != Settings::Renderer::kSoftware) {
    // Forced to the GPU, SDL's own software renderer will do when nothing accelerated opens.
    gpu = MakeGpuPresenter(window_, WantVsync(vsync_setting_, RefreshRate()),
                           renderer_setting_ == Settings::Renderer::kGpu, hardware, gpu_description,
                           gpu_error);
  }
  if (!ChooseSoftware(renderer_setting_, gpu != nullptr, hardware)) {
    presenter_ = std::move(gpu);
    description_ = "presenting through SDL's renderer: " + gpu_description;
    return true;
  }
  // The window surface and a renderer cannot share the window: the renderer goes first.
  gpu.reset();
  std::string surface_error;
  presenter_ = MakeSoftwarePresenter(window_, surface_error);
  if (presenter_) {
    description_ = "presenting in software";
    if (renderer_setting_ == Settings::Renderer::kSoftware) {
      description_ += " (asked for)";
    } else if (!gpu_description.empty()) {
      description_ += " (the GPU renderer is not hardware: " + gpu_description + ")";
    } else {
      description_ += " (no GPU renderer: " + gpu_error + ")";
    }
    return true;
  }
  // A window that keeps no surface of its own: SDL's renderer is then the only way, whatever
  // draws it.
  presenter_ = MakeGpuPresenter(window_, WantVsync(vsync_setting_, RefreshRate()), true, hardware,
                                gpu_description, gpu_error);
  if (!presenter_) {
    error_ = surface_error;
    return false;
  }
  description_ = "presenting through SDL's renderer: " + gpu_description +
                 " (the window has no surface for software: " + surface_error + ")";
  return true;
}

double Video::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Video::Close() {
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  started_ = false;
}

int Video::DesktopWidth() {
  SDL_DisplayMode mode{};
  if (started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.w;
  return 640;
}

int Video::DesktopHeight() {
  SDL_DisplayMode mode{};
  if (started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.h;
  return 480;
}

void Video::SetCursorVisible(bool visible) {
  if (started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Video::is_fullscreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

int Video::WindowScale(int display, int width, int height) const {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 &&
      (usable.w < width * 2 || usable.h < height * 2))
    return 1;
  return 2;
}

void Video::ToggleFullscreen() {
  if (window_ == nullptr) return;
  if (!is_fullscreen()) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  if (windowed_once_) return;  // later toggles keep the size the player gave it
  windowed_once_ = true;
  const int width = picture_w_ > 0 ? picture_w_ : 640;
  const int height = picture_h_ > 0 ? picture_h_ : 480;
  const int scale = WindowScale(SDL_GetWindowDisplayIndex(window_), width, height);
  SDL_SetWindowSize(window_, width * scale, height * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Video::HandleEvent(const SDL_Event& event) {
  if (!presenter_) return;
  if (event.type == SDL_RENDER_DEVICE_RESET) presenter_->DeviceReset();
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      presenter_->WindowChanged();
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // Another monitor may run at another rate.
      if (vsync_setting_ == Settings::Vsync::kAuto)
        presenter_->SetVsync(WantVsync(vsync_setting_, RefreshRate()));
      break;
    default:
      break;
  }
}

const Layout& Video::last_layout() const {
  static const Layout none;
  return presenter_ ? presenter_->last_layout() : none;
}

void Video::Show(const Picture& picture) {
  if (!presenter_ || picture.pixels == nullptr || picture.palette == nullptr ||
      picture.width <= 0 || picture.height <= 0)
    return;
  // Nothing can be seen: skip the work, the pacing still runs.
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return;
  picture_w_ = picture.width;
  picture_h_ = picture.height;
  presenter_->Show(picture);
}

}  // namespace platform::sdl
