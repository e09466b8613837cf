// Which frames of the title a 640 x 480 picture can be: the background scrolls down one row a frame
// (480 rows a turn) and wraps, so a picture's scroll is found from the strip left of the title
// picture, against frame 0's (scroll 0).
//   karuneo-scroll-find PICTURE.png FRAME0.png
// Prints every scroll (= frame number within the first turn) whose strip matches exactly.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/sdl/image_io.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kStripWidth = 120;  // left of the title picture
constexpr int kBarTop = 448;      // the status bar does not scroll

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: karuneo-scroll-find PICTURE.png FRAME0.png\n", stderr);
    return 2;
  }
  shots::Image picture, frame0;
  std::string error;
  for (auto [path, image] : {std::pair{argv[1], &picture}, std::pair{argv[2], &frame0}}) {
    if (!shots::ReadPng(path, *image, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    if (image->width != kWidth || image->height != kHeight) {
      std::fprintf(stderr, "%s is not 640x480\n", path);
      return 2;
    }
  }
  int found = 0;
  for (int scroll = 0; scroll < kHeight; ++scroll) {
    bool same = true;
    for (int y = 0; same && y < kBarTop; ++y) {
      // Row y of the picture shows row y - scroll of the background, which frame 0 shows at that
      // row unless the bar covers it there.
      const int source = (y - scroll + kHeight) % kHeight;
      if (source >= kBarTop) continue;
      same = std::memcmp(picture.At(0, y), frame0.At(0, source), kStripWidth * 3) == 0;
    }
    if (same) {
      std::printf("%d\n", scroll);
      ++found;
    }
  }
  return found > 0 ? 0 : 1;
}
