// Damaged files are refused before they cost anything: the 2 MiB bitmap that claims 16384 x 16384
// pixels, beside the decoding of a whole game picture for scale.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/soft/display/bitmap_decode.h"

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An 8-bit bitmap with a grey colour table; `pixels` are its runs (RLE) or its rows.
std::vector<std::uint8_t> Bitmap(int width, int height, bool rle,
                                 const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  Put(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  Put(out, 40, 4);
  Put(out, static_cast<std::uint32_t>(width), 4);
  Put(out, static_cast<std::uint32_t>(height), 4);
  Put(out, 1, 2);
  Put(out, 8, 2);
  Put(out, rle ? 1 : 0, 4);
  Put(out, static_cast<std::uint32_t>(pixels.size()), 4);
  for (int i = 0; i < 4; ++i) Put(out, 0, 4);
  for (std::uint32_t i = 0; i < 256; ++i) Put(out, i * 0x010101, 4);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

void BM_RefuseBitmapBomb(benchmark::State& state) {
  std::vector<std::uint8_t> runs;
  for (int i = 0; i < (1 << 20); ++i) runs.insert(runs.end(), {0xFF, 0x01});
  runs.insert(runs.end(), {0x00, 0x01});
  const std::vector<std::uint8_t> bomb = Bitmap(16384, 16384, true, runs);
  for (auto _ : state) benchmark::DoNotOptimize(soft::DecodeBitmap(bomb.data(), bomb.size()));
}
BENCHMARK(BM_RefuseBitmapBomb);

void BM_DecodeTitleSizedBitmap(benchmark::State& state) {
  std::vector<std::uint8_t> rows(640 * 480);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7);
  const std::vector<std::uint8_t> picture = Bitmap(640, 480, false, rows);
  for (auto _ : state) benchmark::DoNotOptimize(soft::DecodeBitmap(picture.data(), picture.size()));
}
BENCHMARK(BM_DecodeTitleSizedBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
