// The browser's window surface: the page's canvas, with a 2D context of its own. The presenter
// draws into a kept XRGB copy of the canvas, mirrored in the canvas' RGBA; each frame only the
// bands it drew are turned into RGBA (with WebAssembly SIMD) and put, each with one putImageData
// over a view of this memory (the whole image after the canvas was cleared). SDL's own surface
// would convert, copy, make opaque and put the whole canvas every frame.
#include "platform/sdl/host/window_surface.h"

#include <emscripten.h>
#include <wasm_simd128.h>

#include <vector>

namespace {

// The body is JavaScript, which clang-format would break.
// clang-format off
// Whether the canvas takes a 2D context (not where a WebGL context was made on it already).
EM_JS(int, CanvasTakes2d, (), {
  const canvas = Module['canvas'];
  return canvas && canvas.getContext('2d', { alpha: false }) ? 1 : 0;
});

// The canvas' backing store, in device pixels.
EM_JS(void, CanvasSize, (int* width, int* height), {
  const canvas = Module['canvas'];
  HEAP32[width >> 2] = canvas ? canvas.width : 0;
  HEAP32[height >> 2] = canvas ? canvas.height : 0;
});

// Puts `count` bands (x, y, w, h each) of the RGBA image at `rgba` (`width` x `height`), or the
// whole image where the canvas was cleared since; 0 when the canvas no longer has that size (the
// page changed it: the next frame sends it all).
EM_JS(int, PutBands, (const void* rgba, int width, int height, const int* bands, int count), {
  const canvas = Module['canvas'];
  if (!canvas || canvas.width !== width || canvas.height !== height) return 0;
  let put = Module['karuneoCanvasSurface'];
  if (!put || put.canvas !== canvas) {
    put = Module['karuneoCanvasSurface'] = {
      canvas, context: canvas.getContext('2d', { alpha: false }), cleared: true,
    };
    // Setting a canvas' size clears it, even to the size it has (SDL does at every resize
    // event), and so does a lost context: the whole picture goes again.
    const cleared = () => { put.cleared = true; };
    new MutationObserver(cleared).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
    canvas.addEventListener('contextrestored', cleared);
  }
  // A view of this memory, made again when the memory grew or the image moved.
  if (put.at !== rgba || put.width !== width || put.height !== height ||
      put.image.data.buffer !== HEAPU8.buffer) {
    put.at = rgba;
    put.width = width;
    put.height = height;
    put.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  }
  if (put.cleared) {
    put.cleared = false;
    put.context.putImageData(put.image, 0, 0);
    return 1;
  }
  for (let i = 0; i < count; i++) {
    const b = (bands >> 2) + 4 * i;
    put.context.putImageData(put.image, 0, 0, HEAP32[b], HEAP32[b + 1], HEAP32[b + 2], HEAP32[b + 3]);
  }
  return 1;
});
// clang-format on

// 0x00RRGGBB, in memory B G R X, to the canvas' R G B A with A opaque.
void ToRgba(const std::uint32_t* from, std::uint32_t* to, int count) {
  const v128_t opaque = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const v128_t bgrx = wasm_v128_load(from + i);
    const v128_t rgbx =
        wasm_i8x16_shuffle(bgrx, bgrx, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    wasm_v128_store(to + i, wasm_v128_or(rgbx, opaque));
  }
  for (; i < count; ++i) {
    const std::uint32_t p = from[i];
    to[i] = 0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
}

class CanvasSurface final : public host::WindowSurface {
 public:
  bool Begin(host::SurfacePixels& out) override {
    int width = 0, height = 0;
    CanvasSize(&width, &height);
    if (width <= 0 || height <= 0) return false;
    out.fresh = width != width_ || height != height_;
    if (out.fresh) {
      width_ = width;
      height_ = height;
      const std::size_t size = static_cast<std::size_t>(width) * height;
      xrgb_.assign(size, 0);
      rgba_.assign(size, 0);
    }
    out.pixels = xrgb_.data();
    out.width = width_;
    out.height = height_;
    out.pitch = static_cast<std::size_t>(width_);
    return true;
  }

  bool End(const host::SurfaceBand* bands, int count, bool whole) override {
    const host::SurfaceBand all{0, 0, width_, height_};
    if (whole) {
      bands = &all;
      count = 1;
    }
    put_.clear();
    for (int i = 0; i < count; ++i) {
      const host::SurfaceBand& band = bands[i];
      if (band.w <= 0 || band.h <= 0) continue;
      for (int y = band.y; y < band.y + band.h; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width_ + band.x;
        ToRgba(xrgb_.data() + at, rgba_.data() + at, band.w);
      }
      put_.insert(put_.end(), {band.x, band.y, band.w, band.h});
    }
    // Called with no band too: a canvas cleared since the last frame is put whole.
    return PutBands(rgba_.data(), width_, height_, put_.data(),
                    static_cast<int>(put_.size() / 4)) != 0;
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> xrgb_, rgba_;
  std::vector<int> put_;
};

}  // namespace

namespace host {

std::unique_ptr<WindowSurface> OpenWindowSurface(SDL_Window*, std::string& error) {
  if (CanvasTakes2d() == 0) {
    error = "the canvas has no 2D context (a WebGL context was made on it)";
    return nullptr;
  }
  return std::make_unique<CanvasSurface>();
}

}  // namespace host
