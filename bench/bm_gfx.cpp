// The drawing of one play frame on the back buffer, as the frame driver does it: the scrolling
// background in two blits, the status bar, the three status texts, 68 wall tiles, the ship and
// 15 keyed devils. Surfaces of the game's sizes are made from bitmaps written here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Appends the low `bytes` bytes of value, least significant first, the order BMP headers use:
// Put(out, 640, 4) adds 80 02 00 00 in hex.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An 8-bit bitmap over the 3-3-2 colours, its pixels a pattern with index 0 at the top left.
void WriteBitmap(const std::string& path, int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes, so a width of 30 would give 32; the widths used
  // here are multiples already.
  const int row = (width + 3) / 4 * 4;
  std::vector<std::uint8_t> out = {'B', 'M'};
  // File size, then two reserved words, then where the pixels start: 14 + 40 + 1024 = 1078, so a
  // 32 x 32 tile makes 2102 bytes.
  Put(out, 14 + 40 + 1024 + row * height, 4);
  Put(out, 0, 4);
  Put(out, 14 + 40 + 1024, 4);
  for (std::uint32_t v :
       {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
    Put(out, v, 4);
  Put(out, 1, 2);
  Put(out, 8, 2);
  // Zero compression means plain rows, and a zero colour count means the full 256 entries at 8
  // bits.
  for (int i = 0; i < 6; ++i) Put(out, 0, 4);
  // Entries are stored blue, green, red, spare. Blue takes the low 2 bits of the index, green the
  // next 3 and red the top 3; the scaling reaches 255 at both 3 and 7.
  for (int i = 0; i < 256; ++i) {
    Put(out, ((i & 3) * 255) / 3, 1);
    Put(out, (((i >> 2) & 7) * 511) / 14, 1);
    Put(out, (((i >> 5) & 7) * 511) / 14, 1);
    Put(out, 0, 1);
  }
  // A positive height means the bottom row comes first in the file.
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < row; ++x)
      out.push_back(static_cast<std::uint8_t>(x == 0 && y == 0 ? 0 : (x * 3 + y * 5) % 256));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // gfx layer reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), out.size());
}

LRESULT BenchWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

// The registry is given the addresses of these members, so the object has to stay where it was
// built; Screen() holds it in a static.
struct PlayScreen {
  DirectDrawSurface* back = nullptr;
  DirectDrawSurface* bar = nullptr;
  DirectDrawSurface* ship = nullptr;
  DirectDrawSurface* wall = nullptr;
  DirectDrawSurface* devil = nullptr;
  HWND window = nullptr;
  std::int32_t fatal_error = 0;
  bool ready = false;

  PlayScreen() {
    headless::Install();
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = BenchWindowProc;
    window_class.lpszClassName = "bench";
    RegisterClassA(&window_class);
    window = CreateWindowExA(0, "bench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
    SetFocus(window);
    DDSetRegistryOwner(&window, &fatal_error);
    // Leaves ready false, and the benchmark then skips itself.
    if (DDInit(640, 480, 8) != 1) return;

    // The process id keeps two runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("karuneo-bench-gfx-" + std::to_string(getpid()));
    const std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::create_directories(dir);
    // The gfx calls below take paths relative to the current directory, as the game does.
    std::filesystem::current_path(dir);
    WriteBitmap("bmp/back.bmp", 640, 480);
    WriteBitmap("bmp/back2.bmp", 640, 32);
    WriteBitmap("bmp/ship.bmp", 128, 64);
    WriteBitmap("bmp/wall.bmp", 32, 32);
    WriteBitmap("bmp/velno.bmp", 64, 32);
    DDLoadPalette("bmp\\back.bmp");
    DDRegisterSurface(&back, "bmp\\back.bmp");
    DDRegisterSurface(&bar, "bmp\\back2.bmp");
    DDRegisterSurface(&ship, "bmp\\ship.bmp");
    DDRegisterSurface(&wall, "bmp\\wall.bmp");
    DDRegisterSurface(&devil, "bmp\\velno.bmp");
    // Step back out before the directory is deleted, so the process isn't left in one that no
    // longer exists.
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir);
    ready = fatal_error == 0;
  }
};

// Built on the first call and then shared, because the library may call a benchmark function
// several times while it settles the iteration count.
PlayScreen& Screen() {
  static PlayScreen screen;
  return screen;
}

// Fifteen devils of a normal stage, spread over the open field.
constexpr int kDevilCells[15][2] = {{2, 2},  {5, 3},  {8, 2},   {11, 4},  {14, 2},
                                    {17, 3}, {3, 7},  {6, 9},   {13, 8},  {16, 10},
                                    {2, 11}, {5, 12}, {10, 11}, {14, 12}, {17, 7}};

// Needs scroll between 1 and 479 for both background blits to have a height. At 200, picture rows
// 280 to 479 fill the top 200 lines and rows 0 to 279 follow below.
void DrawPlayFrame(const PlayScreen& s, int scroll, const char* stage, const char* status,
                   const char* score) {
  DDBlt(lpBackBuffer, 0, 0, 640, scroll, s.back, 0, 480 - scroll, 640, scroll);
  DDBlt(lpBackBuffer, 0, scroll, 640, 480 - scroll, s.back, 0, 0, 640, 480 - scroll);
  DDBlt(lpBackBuffer, 0, 448, 640, 32, s.bar, 0, 0, 640, 32);
  DDTextOut(10, 458, stage, 0x966432);
  DDTextOut(370, 458, status, 0x646400);
  DDTextOut(155, 458, score, 0x646400);
  // 20 columns on two edges and 14 rows on two sides make 68 blits; the four corners are drawn
  // twice.
  for (int x = 0; x <= 608; x += 32) {
    DDBlt(lpBackBuffer, x, 0, 32, 32, s.wall, 0, 0, 32, 32);
    DDBlt(lpBackBuffer, x, 416, 32, 32, s.wall, 0, 0, 32, 32);
  }
  for (int y = 0; y <= 416; y += 32) {
    DDBlt(lpBackBuffer, 0, y, 32, 32, s.wall, 0, 0, 32, 32);
    DDBlt(lpBackBuffer, 608, y, 32, 32, s.wall, 0, 0, 32, 32);
  }
  DDBltKey(lpBackBuffer, 288, 176, 64, 64, s.ship, 0, 0, 64, 64);
  // Cells are column and row in 32-pixel steps, so {17, 7} lands at 544, 224, inside the walls and
  // clear of the ship.
  for (const auto& cell : kDevilCells)
    DDBltKey(lpBackBuffer, cell[0] * 32, cell[1] * 32, 32, 32, s.devil, 0, 0, 32, 32);
}

void BM_PlayFrameDraw(benchmark::State& state) {
  const PlayScreen& screen = Screen();
  if (!screen.ready) {
    state.SkipWithError("the headless display could not be set up");
    return;
  }
  const char* stage = Cp932("ステージ1");
  const char* status = Cp932("制限時間： 60　 悪魔残り： 15 体");
  const char* score = Cp932("Score 01230  HiScore 04560");
  DrawPlayFrame(screen, 1, stage, status, score);  // the font and its glyphs load here, once
  int scroll = 1;
  for (auto _ : state) {
    DrawPlayFrame(screen, scroll, stage, status, score);
    // Runs 1 to 479 and wraps to 1, never reaching 0 or 480.
    scroll = scroll % 479 + 1;  // two background blits every frame
  }
  benchmark::ClobberMemory();
}
BENCHMARK(BM_PlayFrameDraw);

}  // namespace
