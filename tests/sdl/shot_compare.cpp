// Compares a screenshot of the X screen (raw RGB) with 640 x 480 pictures (raw RGB): the picture
// must sit where a fullscreen window of that screen puts it, with black borders around it.
//   karuneo-shot-compare SCREEN.rgb WIDTH HEIGHT [options] PICTURE.rgb...
//     --region X,Y,W,H   compare only this part of the picture (default: all of it)
//     --tolerance T      per channel (default 8)
//     --max-mismatch F   largest fraction of differing pixels that still passes (default 0.001)
//     --save FILE        write the screenshot scaled back to 640 x 480 as raw RGB
//     --pure X,Y,W,H,MIN,MAX  the share of pure black or white pixels in this part of the screen
//                        must lie in [MIN, MAX] (on a black-and-white checkerboard: 1 for plain
//                        nearest neighbour, near 0 for plain bilinear, in between for sharp
//                        bilinear)
// Prints the best matching picture; exit code 0 when it passes and the borders are black.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/layout.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

bool ReadFile(const char* path, std::size_t size, std::vector<unsigned char>& out) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  out.assign(size, 0);
  const std::size_t got = std::fread(out.data(), 1, size, file);
  std::fclose(file);
  return got == size;
}

int Usage() {
  std::fputs(
      "usage: karuneo-shot-compare SCREEN.rgb WIDTH HEIGHT [--region X,Y,W,H] "
      "[--tolerance T] [--max-mismatch F] [--save FILE] PICTURE.rgb...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const char* screen_path = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return Usage();
  int rx = 0, ry = 0, rw = kWidth, rh = kHeight;
  int tolerance = 8;
  double max_mismatch = 0.001;
  const char* save = nullptr;
  int px = 0, py = 0, pw = 0, ph = 0;
  double pure_min = 0, pure_max = 1;
  std::vector<const char*> pictures;
  for (int i = 4; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--region") == 0 && has_value) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &rx, &ry, &rw, &rh) != 4) return Usage();
    } else if (std::strcmp(argv[i], "--tolerance") == 0 && has_value) {
      tolerance = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--max-mismatch") == 0 && has_value) {
      max_mismatch = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--pure") == 0 && has_value) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d,%lf,%lf", &px, &py, &pw, &ph, &pure_min, &pure_max) !=
          6)
        return Usage();
    } else if (std::strcmp(argv[i], "--save") == 0 && has_value) {
      save = argv[++i];
    } else {
      pictures.push_back(argv[i]);
    }
  }
  if (rx < 0 || ry < 0 || rw <= 0 || rh <= 0 || rx + rw > kWidth || ry + rh > kHeight)
    return Usage();

  std::vector<unsigned char> screen;
  const std::size_t screen_size = static_cast<std::size_t>(width) * height * 3;
  if (!ReadFile(screen_path, screen_size, screen)) {
    std::fprintf(stderr, "cannot read %s as %dx%d RGB\n", screen_path, width, height);
    return 2;
  }
  const platform::sdl::Layout layout = platform::sdl::ComputeLayout(width, height, kWidth, kHeight);
  const platform::sdl::Rect& d = layout.dest;

  // Everything outside the picture's rectangle is border and must be black.
  long border_lit = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h) continue;
      const unsigned char* p = &screen[(static_cast<std::size_t>(y) * width + x) * 3];
      if (p[0] > 4 || p[1] > 4 || p[2] > 4) ++border_lit;
    }
  }

  if (px < 0 || py < 0 || pw < 0 || ph < 0 || px + pw > width || py + ph > height) return Usage();
  long pure = 0;
  for (int y = py; y < py + ph; ++y) {
    for (int x = px; x < px + pw; ++x) {
      const unsigned char* p = &screen[(static_cast<std::size_t>(y) * width + x) * 3];
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
      pure += black || white;
    }
  }
  const double pure_share = pw * ph > 0 ? static_cast<double>(pure) / (pw * ph) : 0.0;
  const bool pure_ok = pw * ph == 0 || (pure_share >= pure_min && pure_share <= pure_max);
  if (pw * ph > 0) std::printf("pure black or white: %.3f of the region\n", pure_share);

  // The screen scaled back: the centre of each picture pixel's cell.
  std::vector<unsigned char> back(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int sx = d.x + static_cast<int>((x + 0.5) * d.w / kWidth);
      const int sy = d.y + static_cast<int>((y + 0.5) * d.h / kHeight);
      std::memcpy(&back[(static_cast<std::size_t>(y) * kWidth + x) * 3],
                  &screen[(static_cast<std::size_t>(sy) * width + sx) * 3], 3);
    }
  }
  if (save != nullptr) {
    std::FILE* file = std::fopen(save, "wb");
    if (file != nullptr) {
      std::fwrite(back.data(), 1, back.size(), file);
      std::fclose(file);
    }
  }

  const long total = static_cast<long>(rw) * rh;
  long best = total + 1;
  int best_index = -1;
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    std::vector<unsigned char> picture;
    if (!ReadFile(pictures[n], back.size(), picture)) {
      std::fprintf(stderr, "cannot read %s as 640x480 RGB\n", pictures[n]);
      return 2;
    }
    long mismatched = 0;
    for (int y = ry; y < ry + rh; ++y) {
      for (int x = rx; x < rx + rw; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
        for (int c = 0; c < 3; ++c) {
          if (std::abs(back[at + c] - picture[at + c]) > tolerance) {
            ++mismatched;
            break;
          }
        }
      }
    }
    if (mismatched < best) {
      best = mismatched;
      best_index = static_cast<int>(n);
    }
  }
  std::printf("layout %dx at %d,%d %dx%d; border pixels lit %ld; best %s: %ld of %ld differ\n",
              layout.whole_scale, d.x, d.y, d.w, d.h, border_lit,
              best_index >= 0 ? pictures[static_cast<std::size_t>(best_index)] : "-",
              best_index >= 0 ? best : 0, total);
  const bool pass = pure_ok && border_lit == 0 && best_index >= 0 &&
                    static_cast<double>(best) <= max_mismatch * static_cast<double>(total);
  return pass ? 0 : 1;
}
