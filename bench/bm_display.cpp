// The software display's hot paths beside SDL's own on the same pixels: the keyed double-size
// sprite blit, the flipped picture through its palette, and a background matched to a palette.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/headless/headless.h"
#include "platform/soft/display/bitmap_decode.h"
#include "platform/soft/display/palette_rgb.h"
#include "tests/support/display.h"

namespace {

using test_support::ColourCube;

// A sprite with a transparent border and a body of several colours, as the game's devils.
std::uint8_t SpritePixel(int x, int y) {
  const int dx = x - 16, dy = y - 16;
  return dx * dx + dy * dy > 14 * 14 ? 0 : static_cast<std::uint8_t>(1 + (x * 3 + y * 5) % 200);
}

std::uint8_t ScreenPixel(int x, int y) { return static_cast<std::uint8_t>((x / 7 + y / 5) * 13); }

DirectDrawSurface* Surface(DirectDraw* dd, int w, int h) {
  DirectDrawSurface* s = nullptr;
  test_support::CreatePlainSurface(dd, w, h, &s);
  return s;
}

// At 32 bits each index is written as its cube colour, as SDL converts the same picture.
void Fill(DirectDrawSurface* s, std::uint8_t (*pixel)(int, int), int bits = 8) {
  static const std::vector<PALETTEENTRY> cube = ColourCube();
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      const std::uint8_t index = pixel(static_cast<int>(x), static_cast<int>(y));
      auto* row = static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
      if (bits == 8) {
        row[x] = index;
      } else {
        const PALETTEENTRY& e = cube[index];
        const std::uint32_t rgb = (std::uint32_t{e.peRed} << 16) | (e.peGreen << 8) | e.peBlue;
        std::memcpy(row + x * 4, &rgb, 4);
      }
    }
  s->Unlock(nullptr);
}

// Ours at `bits` per pixel (8 as the game runs; 32 to stand beside SDL's 32-bit path).
void BltKeyStretch2x(benchmark::State& state, int bits) {
  headless::Install();
  DirectDraw* dd = nullptr;
  DirectDrawCreate(nullptr, &dd, nullptr);
  dd->SetDisplayMode(640, 480, static_cast<DWORD>(bits));
  DirectDrawSurface* screen = Surface(dd, 640, 480);  // stands in for the clipped back buffer
  DirectDrawSurface* sprite = Surface(dd, 32, 32);
  DirectDrawClipper* clipper = nullptr;
  dd->CreateClipper(0, &clipper, nullptr);
  clipper->SetHWnd(0, nullptr);
  screen->SetClipper(clipper);
  Fill(screen, ScreenPixel, bits);
  Fill(sprite, SpritePixel, bits);
  DDCOLORKEY key{0, 0};
  sprite->SetColorKey(DDCKEY_SRCBLT, &key);
  RECT dst{300, 200, 364, 264};
  for (auto _ : state) {
    screen->Blt(&dst, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
    benchmark::ClobberMemory();
  }
  clipper->Release();
  sprite->Release();
  screen->Release();
  dd->Release();
}
void BM_BltKeyStretch2x(benchmark::State& state) { BltKeyStretch2x(state, 8); }
void BM_BltKeyStretch2x32(benchmark::State& state) { BltKeyStretch2x(state, 32); }
BENCHMARK(BM_BltKeyStretch2x);
BENCHMARK(BM_BltKeyStretch2x32);

SDL_Surface* SdlSurface(int w, int h, std::uint8_t (*pixel)(int, int), SDL_Palette* palette) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(s, palette);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<std::uint8_t*>(s->pixels)[y * s->pitch + x] = pixel(x, y);
  return s;
}

SDL_Palette* SdlCube() {
  SDL_Palette* palette = SDL_AllocPalette(256);
  std::vector<SDL_Color> colours;
  for (const PALETTEENTRY& e : ColourCube())
    colours.push_back(SDL_Color{e.peRed, e.peGreen, e.peBlue, 255});
  SDL_SetPaletteColors(palette, colours.data(), 0, 256);
  return palette;
}

// SDL scales no indexed surface ("Blit combination not supported"): the same pictures then go
// in SDL's 32-bit format, the one it does scale with a colour key.
void BM_SdlBlitScaled2x(benchmark::State& state) {
  SDL_Palette* palette = SdlCube();
  SDL_Surface* screen = SdlSurface(640, 480, ScreenPixel, palette);
  SDL_Surface* sprite = SdlSurface(32, 32, SpritePixel, palette);
  SDL_SetColorKey(sprite, SDL_TRUE, 0);
  SDL_Rect dst{300, 200, 64, 64};
  SDL_Rect probe = dst;
  if (SDL_BlitScaled(sprite, nullptr, screen, &probe) != 0) {
    state.SetLabel(std::string("8-bit: ") + SDL_GetError() + "; 32-bit surfaces");
    SDL_Surface* screen32 = SDL_ConvertSurfaceFormat(screen, SDL_PIXELFORMAT_RGB888, 0);
    SDL_Surface* sprite32 = SDL_ConvertSurfaceFormat(sprite, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(sprite);
    screen = screen32;
    sprite = sprite32;
    SDL_SetColorKey(sprite, SDL_TRUE, SDL_MapRGB(sprite->format, 0, 0, 0));
  }
  for (auto _ : state) {
    SDL_Rect rect = dst;
    if (SDL_BlitScaled(sprite, nullptr, screen, &rect) != 0) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(screen);
  SDL_FreePalette(palette);
}
BENCHMARK(BM_SdlBlitScaled2x);

void BM_PaletteToRgb(benchmark::State& state) {
  std::vector<std::uint8_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = ScreenPixel(x, y);
  const std::vector<PALETTEENTRY> palette = ColourCube();
  const platform::Picture picture{pixels.data(), 640, 480, 640, palette.data()};
  std::vector<std::uint32_t> out(640 * 480);
  for (auto _ : state) {
    soft::PaletteToRgb(picture, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaletteToRgb);

// SDL_ConvertPixels takes no palette, so an indexed picture goes through the blit it would use
// for a surface conversion (the same code SDL_ConvertSurface runs).
void BM_SdlConvertPixels(benchmark::State& state) {
  SDL_Palette* palette = SdlCube();
  SDL_Surface* picture = SdlSurface(640, 480, ScreenPixel, palette);
  std::vector<std::uint32_t> out(640 * 480);
  const bool direct =
      SDL_ConvertPixels(640, 480, SDL_PIXELFORMAT_INDEX8, picture->pixels, picture->pitch,
                        SDL_PIXELFORMAT_RGB888, out.data(), 640 * 4) == 0;
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormatFrom(out.data(), 640, 480, 32, 640 * 4, SDL_PIXELFORMAT_RGB888);
  state.SetLabel(direct ? "SDL_ConvertPixels" : "SDL_ConvertPixels refuses INDEX8: SDL_LowerBlit");
  for (auto _ : state) {
    if (direct) {
      SDL_ConvertPixels(640, 480, SDL_PIXELFORMAT_INDEX8, picture->pixels, picture->pitch,
                        SDL_PIXELFORMAT_RGB888, out.data(), 640 * 4);
    } else {
      SDL_Rect all{0, 0, 640, 480};
      SDL_Rect to = all;
      SDL_LowerBlit(picture, &all, target, &to);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(target);
  SDL_FreeSurface(picture);
  SDL_FreePalette(palette);
}
BENCHMARK(BM_SdlConvertPixels);

// A 640 x 480 background of 24-bit colours copied onto an 8-bit surface, each colour matched to
// the nearest palette entry, as a bitmap surface is made.
void BM_StretchBltMatch640x480(benchmark::State& state) {
  headless::Install();
  DirectDraw* dd = nullptr;
  DirectDrawCreate(nullptr, &dd, nullptr);
  dd->SetDisplayMode(640, 480, 8);
  DirectDrawSurface* surface = Surface(dd, 640, 480);
  std::vector<std::uint8_t> file(54 + 640 * 480 * 3);
  const std::uint8_t header[54] = {'B', 'M', 0, 0,    0, 0, 0, 0,    0, 0, 54, 0, 0, 0,  40,
                                   0,   0,   0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0,  1, 0, 24, 0};
  std::copy(header, header + 54, file.begin());
  for (std::size_t i = 54; i < file.size(); ++i)
    file[i] = static_cast<std::uint8_t>(((i - 54) / 3 / 97) * 41 + (i % 3) * 60);
  auto decoded = soft::DecodeBitmap(file.data(), file.size());
  if (!decoded) {
    state.SkipWithError("the background does not decode");
    return;
  }
  // No primary yet: the palette in effect is the 3-3-2 cube.
  const std::string name = "bm_display_back.bmp";
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  std::remove(name.c_str());
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ kept = SelectObject(memory, bitmap);
  for (auto _ : state) {
    HDC dc = nullptr;
    surface->GetDC(&dc);
    StretchBlt(dc, 0, 0, 640, 480, memory, 0, 0, 640, 480, SRCCOPY);
    surface->ReleaseDC(dc);
    benchmark::ClobberMemory();
  }
  SelectObject(memory, kept);
  DeleteDC(memory);
  DeleteObject(bitmap);
  surface->Release();
  dd->Release();
}
BENCHMARK(BM_StretchBltMatch640x480);

}  // namespace
