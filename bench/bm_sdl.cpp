// Presenting one frame through the SDL renderer: the palette conversion into the streaming
// texture, the whole-multiple upscale, the smooth scale to the output and the present. The flip's
// 60 Hz wait is not included. Runs on the X display when there is one, else on SDL's dummy video
// (software renderer, a 1024 x 768 desktop).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/video.h"

namespace {

struct Frame {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480);
  PALETTEENTRY palette[256];
  Frame() {
    for (int i = 0; i < 256; ++i)
      palette[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                static_cast<BYTE>(i * 7), 0};
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
  }
  platform::Picture picture() const { return {pixels.data(), 640, 480, 640, palette}; }
};

void UseDummyVideoWithoutDisplay() {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("SDL_VIDEODRIVER", "dummy", 0);
}

void Present(benchmark::State& state, platform::sdl::Settings::Renderer renderer) {
  UseDummyVideoWithoutDisplay();
  platform::sdl::Video video;
  video.set_renderer(renderer);
  if (!video.Open("karuneo-bench")) {
    state.SkipWithError(("no window: " + video.error()).c_str());
    return;
  }
  const Frame frame;
  const platform::Picture picture = frame.picture();
  for (auto _ : state) video.Show(picture);
  const platform::sdl::Layout& layout = video.last_layout();
  state.SetLabel(std::string(video.renderer_name()) + " " + std::to_string(layout.dest.w) + "x" +
                 std::to_string(layout.dest.h) + " via " + std::to_string(layout.whole_scale) +
                 "x");
  video.Close();
}

// Through SDL's renderer, whatever draws it (llvmpipe on Xvfb).
void BM_Present(benchmark::State& state) {
  Present(state, platform::sdl::Settings::Renderer::kGpu);
}
BENCHMARK(BM_Present)->Unit(benchmark::kMillisecond);

// Through the software presenter into the window's surface.
void BM_PresentWindowSoftware(benchmark::State& state) {
  Present(state, platform::sdl::Settings::Renderer::kSoftware);
}
BENCHMARK(BM_PresentWindowSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
