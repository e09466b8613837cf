// ComputeLayout: the whole multiple and the 4:3 rectangle the picture is shown in.
#include "platform/sdl/layout.h"

#include <algorithm>
#include <cstdint>

namespace platform::sdl {

Layout ComputeLayout(int output_w, int output_h, int picture_w, int picture_h, int max_texture) {
  Layout layout;
  if (output_w <= 0 || output_h <= 0 || picture_w <= 0 || picture_h <= 0) return layout;
  int scale = std::max(1, std::min(output_w / picture_w, output_h / picture_h));
  if (max_texture > 0) {
    while (scale > 1 && (picture_w * scale > max_texture || picture_h * scale > max_texture))
      --scale;
  }
  layout.whole_scale = scale;
  // The widest rectangle of the picture's shape that fits; integer arithmetic keeps it exact, so
  // an output of a whole multiple gets exactly that multiple and no smoothing at all.
  const std::int64_t by_width = std::int64_t{output_w} * picture_h;
  const std::int64_t by_height = std::int64_t{output_h} * picture_w;
  if (by_width <= by_height) {
    layout.dest.w = output_w;
    layout.dest.h = static_cast<int>(by_width / picture_w);
  } else {
    layout.dest.h = output_h;
    layout.dest.w = static_cast<int>(by_height / picture_h);
  }
  layout.dest.x = (output_w - layout.dest.w) / 2;
  layout.dest.y = (output_h - layout.dest.h) / 2;
  return layout;
}

}  // namespace platform::sdl
