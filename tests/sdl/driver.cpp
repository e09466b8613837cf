// Drives the platform as the application shell does (window class, window, message loop, one
// flip per idle turn) and shows a fixed test picture. Prints every message the window procedure
// gets, and the picture's place whenever it changes, one line each on stdout.
//   karuneo-sdl-driver [--renderer auto|gpu|software]   run until Esc or close
//   karuneo-sdl-driver --expected FILE.png              write the test picture and exit
// With --renderer, the first line says which presenter shows the picture.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tests/sdl/image_io.h"

namespace {

// The width doubles as the stride: pixels are found at y * kWidth + x, and main hands kWidth to
// the backend as the row length. The block positions in MakePicture are literals centred on (320,
// 240), so they do not follow a change here.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Each pixel is an index into the palette. The palette has no initial values, so MakePicture must
// fill it before anything reads it.
struct TestPicture {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight);
  PALETTEENTRY palette[256];
};

// A 3-3-2 palette; a one-pixel white frame at the very edges; a pixel checkerboard, where any
// smoothing or uneven scaling shows; four coloured blocks.
void MakePicture(TestPicture& picture) {
  // Red is the top three bits, green the next three, blue the low two, each stretched to 0..255.
  // The background 0x25 has 1 in each field and becomes (36, 36, 85).
  for (int i = 0; i < 256; ++i) {
    picture.palette[i] = PALETTEENTRY{static_cast<BYTE>(((i >> 5) & 7) * 255 / 7),
                                      static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
                                      static_cast<BYTE>((i & 3) * 255 / 3), 0};
  }
  auto at = [&](int x, int y) -> std::uint8_t& { return picture.pixels[y * kWidth + x]; };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t index = 0x25;
      // Later tests overwrite earlier ones, but no block reaches the frame. In the checkerboard
      // (16, 16) has an even sum and is black, (17, 16) is white.
      if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) index = 255;
      if (x >= 16 && x < 80 && y >= 16 && y < 80) index = ((x + y) & 1) ? 255 : 0;
      // Blocks of 100 by 100 meeting at the centre: 224 is full red and 28 full green, with 3 full
      // blue and 227 red plus blue below them.
      if (y >= 140 && y < 240 && x >= 220 && x < 420) index = x < 320 ? 224 : 28;
      if (y >= 240 && y < 340 && x >= 220 && x < 420) index = x < 320 ? 3 : 227;
      at(x, y) = index;
    }
  }
}

// Looks each index up in the palette and writes three bytes per pixel, row by row, without going
// through a presenter, so the file can be compared with what one shows.
bool WriteExpected(const TestPicture& picture, const char* path) {
  shots::Image image;
  image.width = kWidth;
  image.height = kHeight;
  for (std::uint8_t index : picture.pixels) {
    const PALETTEENTRY& e = picture.palette[index];
    image.rgb.insert(image.rgb.end(), {e.peRed, e.peGreen, e.peBlue});
  }
  return shots::WritePng(path, image);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      std::printf("down %d\n", static_cast<int>(wparam));
      // Esc and WM_CLOSE both end in WM_DESTROY, whose PostQuitMessage(0) stops the loop in main.
      if (wparam == VK_ESCAPE) DestroyWindow(window);
      break;
    case WM_KEYUP:
      std::printf("up %d\n", static_cast<int>(wparam));
      break;
    case WM_ACTIVATEAPP:
      std::printf("activate %d\n", static_cast<int>(wparam));
      break;
    case WM_CLOSE:
      std::printf("close\n");
      DestroyWindow(window);
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
  // Stdout to a pipe is buffered in blocks; without the flush a reader waiting for a line would
  // not see it while the driver runs.
  std::fflush(stdout);
  return 0;
}

// The caller keeps `last` and `last_fullscreen` between calls; they are updated only when
// something differs, so an unchanged layout prints nothing.
void ReportLayout(platform::sdl::Layout& last, bool& last_fullscreen) {
  const auto& video = platform::sdl::CurrentVideo();
  const platform::sdl::Layout& now = video.last_layout();
  const bool fullscreen = video.is_fullscreen();
  if (now.whole_scale == last.whole_scale && now.dest.x == last.dest.x &&
      now.dest.y == last.dest.y && now.dest.w == last.dest.w && now.dest.h == last.dest.h &&
      fullscreen == last_fullscreen)
    return;
  last = now;
  last_fullscreen = fullscreen;
  std::printf("layout %d %d %d %d %d %s\n", now.whole_scale, now.dest.x, now.dest.y, now.dest.w,
              now.dest.h, fullscreen ? "fullscreen" : "windowed");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  TestPicture picture;
  MakePicture(picture);
  // Handled before the backend is installed, so writing the picture opens no window.
  if (argc == 3 && std::strcmp(argv[1], "--expected") == 0)
    return WriteExpected(picture, argv[2]) ? 0 : 1;

  platform::sdl::Settings settings;
  const bool choose = argc == 3 && std::strcmp(argv[1], "--renderer") == 0;
  if (choose) {
    using Renderer = platform::sdl::Settings::Renderer;
    // Any word other than gpu or software, not just auto, selects kAuto.
    settings.renderer = std::strcmp(argv[2], "gpu") == 0        ? Renderer::kGpu
                        : std::strcmp(argv[2], "software") == 0 ? Renderer::kSoftware
                                                                : Renderer::kAuto;
  }
  platform::sdl::Install(settings);
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = &Procedure;
  window_class.lpszClassName = Cp932("カルネオ");
  if (RegisterClassA(&window_class) == 0) return 1;
  HWND window = CreateWindowExA(0, Cp932("カルネオ"), Cp932("カルネオ"), WS_POPUP | WS_VISIBLE, 0,
                                0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return 1;
  if (choose) {
    std::printf("presenter %s\n", platform::sdl::CurrentVideo().renderer_name());
    std::fflush(stdout);
  }
  SetFocus(window);
  ShowCursor(FALSE);
  platform::CurrentBackend().OpenAudio();

  // Holds pointers into `picture`, which must stay alive and unresized while the loop presents it.
  const platform::Picture shown{picture.pixels.data(), kWidth, kHeight, kWidth, picture.palette};
  platform::sdl::Layout last;
  bool last_fullscreen = false;
  MSG msg;
  int exit_code = 0;
  for (;;) {
    // Peeking without removing keeps GetMessageA from blocking on an empty queue. GetMessageA
    // returns 0 for WM_QUIT, whose wParam is the exit code.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) == 0) {
        exit_code = static_cast<int>(msg.wParam);
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      // Reached only when no message waits, so input is handled before the next flip. The layout
      // is read after Present, so it describes the picture just shown.
      platform::CurrentBackend().Present(shown);
      ReportLayout(last, last_fullscreen);
    }
  }
  platform::CurrentBackend().CloseAudio();
  return exit_code;
}
