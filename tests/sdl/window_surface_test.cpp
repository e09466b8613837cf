// The desktops' window surface on SDL's dummy video: what it hands the presenter is kept from one
// frame to the next and reaches the window's own surface; a new size starts afresh.
#include "platform/sdl/host/window_surface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

TEST(SdlWindowSurfaceTest, KeepsWhatWasDrawnSendsItAndStartsAfreshAtANewSize) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("k", 0, 0, 64, 48, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  std::string error;
  std::unique_ptr<host::WindowSurface> surface = host::OpenWindowSurface(window, error);
  ASSERT_NE(surface, nullptr) << error;

  host::SurfacePixels first;
  ASSERT_TRUE(surface->Begin(first));
  EXPECT_TRUE(first.fresh);
  ASSERT_EQ(first.width, 64);
  ASSERT_EQ(first.height, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) first.pixels[y * first.pitch + x] = 0x010203u * (x + y);
  ASSERT_TRUE(surface->End(nullptr, 0, true));

  host::SurfacePixels second;
  ASSERT_TRUE(surface->Begin(second));
  EXPECT_FALSE(second.fresh);
  EXPECT_EQ(second.pixels[5 * second.pitch + 7], 0x010203u * 12);
  second.pixels[10 * second.pitch + 3] = 0xABCDEFu;
  const host::SurfaceBand band{0, 10, 64, 1};
  ASSERT_TRUE(surface->End(&band, 1, false));

  // What the window shows, read back as XRGB whatever its own format.
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  ASSERT_NE(shown, nullptr);
  std::uint32_t pixel = 0;
  const auto* row = static_cast<const std::uint8_t*>(shown->pixels) + 10 * shown->pitch;
  ASSERT_EQ(SDL_ConvertPixels(1, 1, shown->format->format, row + 3 * shown->format->BytesPerPixel,
                              shown->pitch, SDL_PIXELFORMAT_RGB888, &pixel, 4),
            0);
  EXPECT_EQ(pixel & 0xFFFFFFu, 0xABCDEFu);

  SDL_SetWindowSize(window, 80, 60);
  SDL_PumpEvents();
  host::SurfacePixels resized;
  ASSERT_TRUE(surface->Begin(resized));
  EXPECT_TRUE(resized.fresh);
  EXPECT_EQ(resized.width, 80);
  EXPECT_EQ(resized.height, 60);
  EXPECT_TRUE(surface->End(nullptr, 0, true));

  surface.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
