// Compares a screenshot of the X screen with 640 x 480 pictures: the picture must sit where a
// fullscreen window on that screen puts it, with black borders around it.
//   karuneo-shot-compare SCREEN.xwd|SCREEN.png [options] PICTURE.png...
//     --region X,Y,W,H   compare only this part of the picture (default: all of it)
//     --tolerance T      per channel (default 8)
//     --max-mismatch F   largest fraction of differing pixels that still passes (default 0.001)
//     --static N         compare only the pixels that all the pictures share (what does not move
//                        while the background scrolls), against the first; at least N of them
//     --colour R,G,B     compare only where either side has exactly this colour (a text's pixels
//                        over a moving background); the best matching picture counts
//     --pure X,Y,W,H,MIN,MAX  the share of pure black or white pixels in this part of the screen
//                        must lie in [MIN, MAX] (on a black-and-white checkerboard: 1 for plain
//                        nearest neighbour, near 0 for plain bilinear, in between for sharp
//                        bilinear)
//     --save FILE.png    write the screenshot scaled back to 640 x 480
// Prints the best matching picture; exit code 0 when it passes and the borders are black.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/layout.h"
#include "tests/sdl/image_io.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int Usage() {
  std::fputs(
      "usage: karuneo-shot-compare SCREEN.xwd [--region X,Y,W,H] [--tolerance T] "
      "[--max-mismatch F] [--static N] [--colour R,G,B] [--pure X,Y,W,H,MIN,MAX] "
      "[--save FILE.png] PICTURE.png...\n",
      stderr);
  return 2;
}

struct Options {
  int rx = 0, ry = 0, rw = kWidth, rh = kHeight;
  int tolerance = 8;
  double max_mismatch = 0.001;
  long min_static = -1;
  int colour[3] = {-1, -1, -1};
  int px = 0, py = 0, pw = 0, ph = 0;
  double pure_min = 0, pure_max = 1;
  const char* save = nullptr;
  std::vector<const char*> pictures;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 2; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    const char* arg = argv[i];
    if (std::strcmp(arg, "--region") == 0 && has_value) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &o.rx, &o.ry, &o.rw, &o.rh) != 4) return false;
    } else if (std::strcmp(arg, "--tolerance") == 0 && has_value) {
      o.tolerance = std::atoi(argv[++i]);
    } else if (std::strcmp(arg, "--max-mismatch") == 0 && has_value) {
      o.max_mismatch = std::atof(argv[++i]);
    } else if (std::strcmp(arg, "--static") == 0 && has_value) {
      o.min_static = std::atol(argv[++i]);
    } else if (std::strcmp(arg, "--colour") == 0 && has_value) {
      if (std::sscanf(argv[++i], "%d,%d,%d", &o.colour[0], &o.colour[1], &o.colour[2]) != 3)
        return false;
    } else if (std::strcmp(arg, "--pure") == 0 && has_value) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d,%lf,%lf", &o.px, &o.py, &o.pw, &o.ph, &o.pure_min,
                      &o.pure_max) != 6)
        return false;
    } else if (std::strcmp(arg, "--save") == 0 && has_value) {
      o.save = argv[++i];
    } else if (arg[0] == '-') {
      return false;
    } else {
      o.pictures.push_back(arg);
    }
  }
  return o.rx >= 0 && o.ry >= 0 && o.rw > 0 && o.rh > 0 && o.rx + o.rw <= kWidth &&
         o.ry + o.rh <= kHeight && o.px >= 0 && o.py >= 0 && o.pw >= 0 && o.ph >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (argc < 2 || !Parse(argc, argv, o)) return Usage();
  std::string error;
  shots::Image screen;
  // A PNG stands for a screen of the picture's own size (for comparing pictures with each other).
  const std::string screen_path = argv[1];
  const bool png = screen_path.size() > 4 && screen_path.ends_with(".png");
  if (!(png ? shots::ReadPng(screen_path, screen, error)
            : shots::ReadXwd(screen_path, screen, error))) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 2;
  }
  const int width = screen.width, height = screen.height;
  if (o.px + o.pw > width || o.py + o.ph > height) return Usage();
  std::vector<shots::Image> candidates(o.pictures.size());
  for (std::size_t n = 0; n < o.pictures.size(); ++n) {
    if (!shots::ReadPng(o.pictures[n], candidates[n], error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    if (candidates[n].width != kWidth || candidates[n].height != kHeight) {
      std::fprintf(stderr, "%s is not 640x480\n", o.pictures[n]);
      return 2;
    }
  }

  const platform::sdl::Layout layout = platform::sdl::ComputeLayout(width, height, kWidth, kHeight);
  const platform::sdl::Rect& d = layout.dest;
  // Everything outside the picture's rectangle is border and must be black.
  long border_lit = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h) continue;
      const unsigned char* p = screen.At(x, y);
      if (p[0] > 4 || p[1] > 4 || p[2] > 4) ++border_lit;
    }
  }

  long pure = 0;
  for (int y = o.py; y < o.py + o.ph; ++y) {
    for (int x = o.px; x < o.px + o.pw; ++x) {
      const unsigned char* p = screen.At(x, y);
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
      pure += black || white;
    }
  }
  const long pure_total = static_cast<long>(o.pw) * o.ph;
  const double pure_share = pure_total > 0 ? static_cast<double>(pure) / pure_total : 0.0;
  const bool pure_ok = pure_total == 0 || (pure_share >= o.pure_min && pure_share <= o.pure_max);
  if (pure_total > 0) std::printf("pure black or white: %.3f of the region\n", pure_share);

  // The screen scaled back: the centre of each picture pixel's cell.
  shots::Image back;
  back.width = kWidth;
  back.height = kHeight;
  back.rgb.resize(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int sx = d.x + static_cast<int>((x + 0.5) * d.w / kWidth);
      const int sy = d.y + static_cast<int>((y + 0.5) * d.h / kHeight);
      std::memcpy(&back.rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3], screen.At(sx, sy), 3);
    }
  }
  if (o.save != nullptr && !shots::WritePng(o.save, back))
    std::fprintf(stderr, "cannot write %s\n", o.save);

  auto near = [&](const unsigned char* a, const unsigned char* b) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(a[c] - b[c]) > o.tolerance) return false;
    return true;
  };
  auto is_colour = [&](const unsigned char* p) {
    return p[0] == o.colour[0] && p[1] == o.colour[1] && p[2] == o.colour[2];
  };
  // The pixels of the region that take part.
  std::vector<bool> mask(static_cast<std::size_t>(kWidth) * kHeight, false);
  long total = 0;
  for (int y = o.ry; y < o.ry + o.rh; ++y) {
    for (int x = o.rx; x < o.rx + o.rw; ++x) {
      bool shared = true;
      if (o.min_static >= 0) {
        for (const shots::Image& other : candidates)
          shared = shared && near(candidates[0].At(x, y), other.At(x, y));
      }
      mask[static_cast<std::size_t>(y) * kWidth + x] = shared;
      total += shared;
    }
  }
  const std::size_t compared =
      o.min_static >= 0 ? std::min<std::size_t>(1, candidates.size()) : candidates.size();
  long best = total + 1;
  int best_index = -1;
  for (std::size_t n = 0; n < compared; ++n) {
    long mismatched = 0;
    for (int y = o.ry; y < o.ry + o.rh; ++y) {
      for (int x = o.rx; x < o.rx + o.rw; ++x) {
        if (!mask[static_cast<std::size_t>(y) * kWidth + x]) continue;
        const unsigned char* shot = back.At(x, y);
        const unsigned char* want = candidates[n].At(x, y);
        mismatched += o.colour[0] >= 0 ? is_colour(shot) != is_colour(want) : !near(shot, want);
      }
    }
    if (mismatched < best) {
      best = mismatched;
      best_index = static_cast<int>(n);
    }
  }
  if (o.min_static >= 0) std::printf("pixels shared by the pictures: %ld\n", total);
  const bool enough = o.min_static < 0 || total >= o.min_static;
  std::printf("layout %dx at %d,%d %dx%d; border pixels lit %ld; best %s: %ld of %ld differ\n",
              layout.whole_scale, d.x, d.y, d.w, d.h, border_lit,
              best_index >= 0 ? o.pictures[static_cast<std::size_t>(best_index)] : "-",
              best_index >= 0 ? best : 0, total);
  const bool pass = enough && pure_ok && border_lit == 0 && best_index >= 0 &&
                    static_cast<double>(best) <= o.max_mismatch * static_cast<double>(total);
  return pass ? 0 : 1;
}
