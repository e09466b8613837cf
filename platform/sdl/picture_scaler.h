// The software presenter's drawing, without SDL: the 8-bit picture through its palette into a
// 32-bit XRGB buffer (0x00RRGGBB), as the GPU path draws it: a whole-multiple nearest-neighbour
// upscale, then a bilinear scale of that image to the layout's rectangle, sampled at pixel centres
// and clamped at the edges as OpenGL's linear filter does, with black borders around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/layout.h"

namespace platform::sdl {

// Weights are in 1/256: a tap reads source pixels `index` and `index + 1` and mixes the second in
// by `weight` (0: the first as it is).
struct Tap {
  int index = 0;
  int weight = 0;
};

// The taps of `dest` output pixels along one axis of a picture of `source` pixels shown at the
// whole multiple `whole`: bilinear on the whole-multiple image, seen from the picture itself.
std::vector<Tap> ComputeTaps(int source, int whole, int dest);

// Each tap's weights as the vector code reads them: eight 16-bit lanes, 256 - weight four times,
// then weight four times.
std::vector<std::int16_t> WeightLanes(const std::vector<Tap>& taps);

// out[i] = source[tap.index] mixed with source[tap.index + 1] by tap.weight, per byte as below.
// `source` must hold one pixel past the last index (the row's last pixel repeated); `lanes` are
// WeightLanes(taps).
void FilterRow(const std::uint32_t* source, const Tap* taps, const std::int16_t* lanes,
               std::uint32_t* out, std::size_t count);
void FilterRowPlain(const std::uint32_t* source, const Tap* taps, std::uint32_t* out,
                    std::size_t count);

// out = (a * (256 - weight) + b * weight + 128) / 256 per byte, for `pixels` 32-bit pixels.
// The widest form streams `out` past the caches (for rows not read again soon): another thread
// sees them after a store fence.
void BlendRows(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* out,
               std::size_t pixels);
// The same without vector instructions; the reference the vector forms must agree with.
void BlendRowsPlain(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* out,
                    std::size_t pixels);

// Eight column taps as the AVX2 filter reads them while enlarging, made once per layout: the
// first of the eight source pixels the group reads (-1: they lie wider apart), and each tap's
// first pixel's place among those eight and its weight * 128 in both 16-bit halves.
struct TapGroup {
  std::int32_t at[8];
  std::int32_t w128[8];
  int start;
};
// The groups of `taps` (whole groups of eight; the rest is left to the plain filter). Empty
// where the processor has no AVX2.
std::vector<TapGroup> GroupTaps(const std::vector<Tap>& taps);
// FilterRow over all of `taps`, the first 8 * groups.size() of them as `groups` says.
void FilterRowGrouped(const std::uint32_t* source, const std::vector<TapGroup>& groups,
                      const std::vector<Tap>& taps, std::uint32_t* out);

// The vector forms this processor runs (SSE2, and AVX2 and AVX-512 where it has them), for the
// tests: each must agree with the plain one to the bit. FilterRow and BlendRows use the widest;
// `filter` is null where a form has no row filter of its own.
struct RowKernels {
  const char* name;
  void (*filter)(const std::uint32_t*, const Tap*, const std::int16_t*, std::uint32_t*,
                 std::size_t);
  void (*blend)(const std::uint32_t*, const std::uint32_t*, int, std::uint32_t*, std::size_t);
};
std::vector<RowKernels> AvailableRowKernels();

// Output rows `y` to `y + h - 1` of a drawing.
struct RowBand {
  int y = 0;
  int h = 0;
};

class PictureScaler {
 public:
  // Draws into `out` (out_w x out_h, rows `out_pitch` pixels apart). `layout.dest` must lie
  // within the output; a picture without pixels or palette, or an empty layout, draws nothing.
  // With `borders`, everything outside the rectangle is painted black as well. With `kept`, the
  // caller says that `out` still holds what the last Draw drew there; if the output, the layout
  // and the palette are also the same as then, only the rows whose picture rows changed are drawn
  // again. drawn() tells which.
  void Draw(const Picture& picture, const Layout& layout, std::uint32_t* out, int out_w, int out_h,
            std::size_t out_pitch, bool borders = true, bool kept = false);
  // The rows of the output the last Draw wrote, top to bottom (none when it drew nothing).
  const std::vector<RowBand>& drawn() const { return drawn_; }

 private:
  // Which picture rows differ from the last drawing's (all, without one to compare with), and
  // the picture kept for the next comparison.
  void FindChangedRows(const Picture& picture, bool comparable);
  void MarkDrawn(int y);
  void DrawWhole(const Picture& picture, int scale, std::uint32_t* out, std::size_t out_pitch);
  void DrawSmooth(const Picture& picture, const Layout& layout, std::uint32_t* out,
                  std::size_t out_pitch);
  // Row `row` of the picture through the palette and the column taps, cached by parity (a
  // destination row needs two neighbouring rows, which never share it). Made straight in the
  // first output row that shows it unmixed, if there is one, else in a buffer of its own.
  const std::uint32_t* FilteredRow(const Picture& picture, int row, std::uint32_t* out,
                                   std::size_t out_pitch);

  std::uint32_t lut_[256] = {};
  std::uint8_t lut_planes_[3][256] = {};  // the palette's blue, green and red bytes
  int taps_for_[4] = {};                  // picture w, h, layout dest w, h the taps were made for
  int taps_scale_ = 0;
  std::vector<Tap> columns_, rows_;
  std::vector<std::int16_t> column_lanes_;
  std::vector<TapGroup> column_groups_;
  std::vector<int> unmixed_row_;  // per picture row: the first output row that is it alone, or -1
  std::vector<std::uint32_t> source_row_;  // one row through the palette, plus one pixel
  std::vector<std::uint32_t> filtered_[2];
  int filtered_row_[2] = {-1, -1};
  const std::uint32_t* filtered_at_[2] = {};
  // The last drawing: its picture rows, palette and output.
  std::vector<std::uint8_t> last_pixels_;
  std::uint32_t last_lut_[256] = {};
  bool has_last_ = false;
  const std::uint32_t* last_out_ = nullptr;
  int last_out_w_ = 0, last_out_h_ = 0;
  std::size_t last_out_pitch_ = 0;
  Rect last_dest_;
  int last_scale_ = 0;
  std::vector<char> changed_;  // per picture row, for this drawing
  std::vector<RowBand> drawn_;
};

}  // namespace platform::sdl
