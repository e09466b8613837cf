// The software presenter's own work for one frame, without a window: the 640 x 480 picture through
// the palette, the whole-multiple upscale and the smoothing into a 1440 x 1080 32-bit buffer (a
// 1920 x 1080 screen's picture rectangle). Goal: at most 2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/sdl/picture_scaler.h"

namespace {

void DrawInto(benchmark::State& state, int out_w, int out_h, bool paced = false) {
  std::vector<std::uint8_t> pixels(640 * 480);
  PALETTEENTRY palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] =
        PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
  const platform::Picture picture{pixels.data(), 640, 480, 640, palette};
  const platform::sdl::Layout layout = platform::sdl::ComputeLayout(out_w, out_h, 640, 480);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(out_w) * out_h);
  platform::sdl::PictureScaler scaler;
  for (auto _ : state) {
    if (paced) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      state.ResumeTiming();
    }
    scaler.Draw(picture, layout, out.data(), out_w, out_h, static_cast<std::size_t>(out_w));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_PresentSoftware1440x1080(benchmark::State& state) { DrawInto(state, 1440, 1080); }
BENCHMARK(BM_PresentSoftware1440x1080)->Unit(benchmark::kMillisecond);
// The same with the rest of a 60 Hz frame slept between draws, as the game does: the caches are
// cold again each time, which in the real program costs more than the arithmetic.
void BM_PresentSoftwarePaced(benchmark::State& state) { DrawInto(state, 1440, 1080, true); }
BENCHMARK(BM_PresentSoftwarePaced)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole multiple: the look-up and the widening alone, no smoothing.
void BM_PresentSoftware1280x960(benchmark::State& state) { DrawInto(state, 1280, 960); }
BENCHMARK(BM_PresentSoftware1280x960)->Unit(benchmark::kMillisecond);

}  // namespace
