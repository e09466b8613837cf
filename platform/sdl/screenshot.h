// F12: the picture being shown, saved as a PNG of the game's own 640 x 480 pixels and palette.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform::sdl {

// A copy of the last picture given to Present, so a screenshot between frames shows it exactly.
class ShownPicture {
 public:
  void Keep(const Picture& picture);
  bool empty() const { return pixels_.empty(); }
  Picture picture() const;

 private:
  std::vector<std::uint8_t> pixels_;
  std::array<PALETTEENTRY, 256> palette_{};
  int width_ = 0;
  int height_ = 0;
};

// "karuneo-YYYYMMDD-HHMMSS.png" for `when`; from the second on, "-N" before ".png".
std::string ScreenshotName(const std::tm& when, int n);

// Writes `picture` as an indexed PNG into `folder` (made if need be) under the first name of the
// local time `when` that is not taken; nothing is ever overwritten. The path written, or empty
// and why not in `error`.
std::string SaveScreenshot(const std::string& folder, const Picture& picture, std::time_t when,
                           std::string& error);

}  // namespace platform::sdl
