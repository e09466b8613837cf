// Where the picture goes on the output: the largest whole multiple that fits (drawn with nearest
// neighbour), then one smooth scale to the largest 4:3 rectangle, centred with black borders.
#pragma once

namespace platform::sdl {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct Layout {
  int whole_scale = 1;  // the nearest-neighbour step, at least 1
  Rect dest;            // the final rectangle on the output
};

// `max_texture` limits the size of the intermediate picture (0: no limit).
Layout ComputeLayout(int output_w, int output_h, int picture_w, int picture_h, int max_texture = 0);

}  // namespace platform::sdl
