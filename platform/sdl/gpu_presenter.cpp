// The picture through SDL's renderer: the 8-bit picture through its palette into a streaming
// texture, a whole-multiple nearest-neighbour upscale into a render target, then a smooth scale to
// the largest 4:3 rectangle of the output with black borders ("sharp bilinear").
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/sdl/presenter.h"
#include "platform/soft/display/palette_rgb.h"

namespace platform::sdl {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // glGetString's name for the renderer string

// The GL_RENDERER string of the current OpenGL context; empty when there is none.
std::string CurrentGlRenderer() {
  // glGetString needs a current context, so this test comes before the lookup.
  if (SDL_GL_GetCurrentContext() == nullptr) return "";
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return "";
  const unsigned char* text = get_string(kGlRenderer);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Owns the renderer and up to two textures, made on first use and kept while their sizes stay the
// same. Show uploads into the stream texture, passes through the scaled one when the layout needs
// it, and draws the result.
class GpuPresenter final : public Presenter {
 public:
  // If SDL gives no information, the defaults stay: not accelerated, no vsync, no render targets
  // and a texture limit of 0.
  explicit GpuPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      name_ = info.name;
      accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
      targets_supported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
      max_texture_ = info.max_texture_width < info.max_texture_height ? info.max_texture_width
                                                                      : info.max_texture_height;
    }
  }
  ~GpuPresenter() override {
    // Textures go first: destroying the renderer frees them too, and their pointers would then
    // dangle.
    DeviceReset();
    SDL_DestroyRenderer(renderer_);
  }

  const char* name() const override { return name_; }
  bool vsync() const override { return vsync_; }
  bool accelerated() const { return accelerated_; }

  void SetVsync(bool on) override {
    // The flag changes only once SDL has accepted the switch, so vsync() keeps reporting the state
    // in force.
    if (on == vsync_ || SDL_RenderSetVSync(renderer_, on ? 1 : 0) != 0) return;
    vsync_ = on;
  }

  // Forgets both textures but keeps the renderer; with null pointers and zero sizes, the next Show
  // makes them again.
  void DeviceReset() override {
    if (stream_ != nullptr) SDL_DestroyTexture(stream_);
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    stream_ = scaled_ = nullptr;
    stream_w_ = stream_h_ = scaled_w_ = scaled_h_ = 0;
  }

  void Show(const Picture& picture) override {
    // Without a texture the frame is dropped before anything is drawn or presented.
    if (!MakeStreamTexture(picture.width, picture.height)) return;
    Upload(picture);

    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return;
    layout_ = ComputeLayout(out_w, out_h, picture.width, picture.height, max_texture_);
    const SDL_Rect dest{layout_.dest.x, layout_.dest.y, layout_.dest.w, layout_.dest.h};
    // With a 640 x 480 picture and a whole scale of 2 this is 1280 x 960: a destination of that
    // size is drawn directly, while 1440 x 1080 goes through the scaled texture.
    const int whole_w = picture.width * layout_.whole_scale;
    const int whole_h = picture.height * layout_.whole_scale;

    // The stream texture stays the source if targets are unsupported or the scaled one cannot be
    // made or selected; the picture still appears, scaled by nearest neighbour alone.
    SDL_Texture* source = stream_;
    // Only a fractional remainder needs the smoothing pass.
    if ((dest.w != whole_w || dest.h != whole_h) && targets_supported_ &&
        MakeScaledTexture(whole_w, whole_h) && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
      SDL_RenderCopy(renderer_, stream_, nullptr, nullptr);
      // Drawing must return to the window before the scaled texture is used as a source.
      SDL_SetRenderTarget(renderer_, nullptr);
      source = scaled_;
    }
    // The clear covers the whole output, which leaves the borders black around the destination.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &dest);
    SDL_RenderPresent(renderer_);
  }

 private:
  // After a failed creation the pointer is null though the old sizes remain, so the null test is
  // what makes the next frame try again.
  bool MakeStreamTexture(int width, int height) {
    if (stream_ != nullptr && stream_w_ == width && stream_h_ == height) return true;
    if (stream_ != nullptr) SDL_DestroyTexture(stream_);
    stream_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (stream_ == nullptr) return false;
    SDL_SetTextureScaleMode(stream_, SDL_ScaleModeNearest);
    stream_w_ = width;
    stream_h_ = height;
    return true;
  }

  bool MakeScaledTexture(int width, int height) {
    if (scaled_ != nullptr && scaled_w_ == width && scaled_h_ == height) return true;
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width,
                                height);
    if (scaled_ == nullptr) return false;
    // Linear filtering acts when this texture is drawn to the window; filling it uses the stream
    // texture's nearest mode.
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaled_w_ = width;
    scaled_h_ = height;
    return true;
  }

  void Upload(const Picture& picture) {
    void* pixels = nullptr;
    int pitch = 0;
    // If the lock fails, Show still goes on with what the texture held before.
    if (SDL_LockTexture(stream_, nullptr, &pixels, &pitch) != 0) return;
    // SDL gives the pitch in bytes and the conversion takes it in pixels: 2560 bytes become 640.
    soft::PaletteToRgb(picture, static_cast<std::uint32_t*>(pixels),
                       static_cast<std::size_t>(pitch) / sizeof(std::uint32_t));
    SDL_UnlockTexture(stream_);
  }

  SDL_Renderer* renderer_;
  const char* name_ = "";
  bool accelerated_ = false;
  bool vsync_ = false;
  bool targets_supported_ = false;
  int max_texture_ = 0;
  SDL_Texture* stream_ = nullptr;  // picture size, nearest
  int stream_w_ = 0, stream_h_ = 0;
  SDL_Texture* scaled_ = nullptr;  // picture size times the whole scale, linear
  int scaled_w_ = 0, scaled_h_ = 0;
};

}  // namespace

// Matches a case-sensitive part of the string, so version details around the name do not matter;
// an empty string gives false.
bool IsSoftwareGlRenderer(std::string_view gl_renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

// Tries an accelerated renderer first and SDL's software one only if allowed. On failure it
// returns null with `error` set, `hardware` false and `description` untouched.
std::unique_ptr<Presenter> MakeGpuPresenter(SDL_Window* window, bool vsync, bool allow_sdl_software,
                                            bool& hardware, std::string& description,
                                            std::string& error) {
  hardware = false;
  const Uint32 flags =
      SDL_RENDERER_TARGETTEXTURE | (vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0});
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
  if (renderer == nullptr && allow_sdl_software)
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // The renderer's context is the current one right after it is made.
  const std::string gl = CurrentGlRenderer();
  auto presenter = std::make_unique<GpuPresenter>(renderer);
  // The accelerated flag alone is not enough: SDL's OpenGL renderer carries it even when llvmpipe
  // does the drawing on the processor.
  hardware = presenter->accelerated() && std::strcmp(presenter->name(), "software") != 0 &&
             !IsSoftwareGlRenderer(gl);
  description = std::string(presenter->name()) + (gl.empty() ? "" : " (" + gl + ")") +
                (presenter->vsync() ? ", vsync" : "");
  return presenter;
}

// An explicit GPU setting accepts any renderer that could be made, even one drawing in software;
// the automatic setting also demands real hardware.
bool ChooseSoftware(Settings::Renderer setting, bool gpu_available, bool gpu_hardware) {
  switch (setting) {
    case Settings::Renderer::kSoftware:
      return true;
    case Settings::Renderer::kGpu:
      return !gpu_available;
    case Settings::Renderer::kAuto:
      break;
  }
  return !gpu_available || !gpu_hardware;
}

bool WantVsync(Settings::Vsync setting, double refresh_hz) {
  switch (setting) {
    case Settings::Vsync::kOn:
      return true;
    case Settings::Vsync::kOff:
      return false;
    case Settings::Vsync::kAuto:
      break;
  }
  // Automatic vsync needs a display within half a hertz of 60: 59.94 qualifies, 75 and 144 do not,
  // nor does a rate of 0.
  return std::fabs(refresh_hz - 60) <= 0.5;
}

}  // namespace platform::sdl
