// Compares two screenshots of the same size pixel by pixel.
//   karuneo-screens-compare A.xwd|A.png B.xwd|B.png TOLERANCE
// Prints the largest difference of a channel and how many pixels differ by more than TOLERANCE;
// exit code 0 when none does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/sdl/image_io.h"

namespace {

bool Read(const std::string& path, shots::Image& image) {
  std::string error;
  const bool png = path.size() > 4 && path.ends_with(".png");
  if (png ? shots::ReadPng(path, image, error) : shots::ReadXwd(path, image, error)) return true;
  std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: karuneo-screens-compare A B TOLERANCE\n", stderr);
    return 2;
  }
  shots::Image a, b;
  if (!Read(argv[1], a) || !Read(argv[2], b)) return 2;
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  const int tolerance = std::atoi(argv[3]);
  int worst = 0;
  long beyond = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    int pixel = 0;
    for (int c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(a.rgb[i + c] - b.rgb[i + c]));
    worst = std::max(worst, pixel);
    beyond += pixel > tolerance;
  }
  std::printf("%dx%d: largest difference %d, %ld pixels beyond %d\n", a.width, a.height, worst,
              beyond, tolerance);
  return beyond == 0 ? 0 : 1;
}
