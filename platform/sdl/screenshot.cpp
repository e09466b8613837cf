// F12's screenshots: the last picture presented kept, written as a palette PNG under a name
// of the date and time not yet taken.
#include "platform/sdl/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/folders.h"
#include "platform/host/open_file.h"
#include "platform/host/png_file.h"
#include "platform/soft/core/folders.h"

namespace platform::sdl {
namespace {

constexpr int kMostNames = 1000;  // screenshots of one second

bool WritePng(std::FILE* file, const Picture& picture) {
  // Packed as red, green, blue with no gap, so entry 2 fills bytes 6 to 8; the fourth byte of each
  // PALETTEENTRY is left out.
  std::uint8_t colours[256 * 3];
  for (int i = 0; i < 256; ++i) {
    colours[i * 3 + 0] = picture.palette[i].peRed;
    colours[i * 3 + 1] = picture.palette[i].peGreen;
    colours[i * 3 + 2] = picture.palette[i].peBlue;
  }
  host::PngImage image;
  image.pixels = host::PngImage::Pixels::kPalette;
  image.width = picture.width;
  image.height = picture.height;
  image.rows = picture.pixels;
  image.stride = picture.pitch;
  image.palette = colours;
  return host::WritePng(file, image);
}

}  // namespace

void ShownPicture::Keep(const Picture& picture) {
  // A picture that fails this test leaves the earlier copy as it was.
  if (picture.pixels == nullptr || picture.palette == nullptr || picture.width <= 0 ||
      picture.height <= 0)
    return;
  width_ = picture.width;
  height_ = picture.height;
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  // Copied row by row because the source's pitch may differ from its width. The copy has no
  // padding, which is why picture() gives width_ as the pitch.
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels_.data() + static_cast<std::size_t>(y) * width_,
                picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch,
                static_cast<std::size_t>(width_));
  // Reads 256 entries, so the caller's palette must hold that many.
  std::memcpy(palette_.data(), picture.palette, sizeof(PALETTEENTRY) * palette_.size());
}

// The result points into this object: the next Keep may change or move its pixels.
Picture ShownPicture::picture() const {
  return Picture{pixels_.data(), width_, height_, width_, palette_.data()};
}

// With n = 1 the name has no suffix; n = 2 gives "-2" before ".png".
std::string ScreenshotName(const std::tm& when, int n) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  std::string name = std::string("karuneo-") + stamp;
  if (n >= 2) name += "-" + std::to_string(n);
  return name + ".png";
}

std::string SaveScreenshot(const std::string& folder, const Picture& picture, std::time_t when,
                           std::string& error) {
  if (picture.pixels == nullptr || picture.palette == nullptr) {
    error = "nothing is shown yet";
    return "";
  }
  if (std::string why = host::MakeFolders(folder); !why.empty()) {
    error = "cannot make " + folder + ": " + why;
    return "";
  }
  std::tm local{};
  localtime_r(&when, &local);
  // "shots" becomes "shots/"; an empty folder stays empty, so the path is relative to the working
  // directory.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  // Only a name already taken moves on to the next n; another error would end the search at once.
  for (int n = 1; n <= kMostNames; ++n) {
    const std::string path = prefix + ScreenshotName(local, n);
    // "x": made anew or not at all, so an existing picture is never written over.
    std::FILE* file = host::OpenFile(path, "wbx");
    if (file == nullptr && errno == EEXIST) continue;
    if (file == nullptr) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return "";
    }
    const bool written = WritePng(file, picture);
    // fclose stands first so that the file is closed even when WritePng failed, and its result
    // counts because buffered bytes may only be written then. The partial file is removed.
    if (std::fclose(file) != 0 || !written) {
      std::remove(path.c_str());
      error = "cannot write " + path;
      return "";
    }
    return path;
  }
  error = "too many screenshots in " + folder + " this second";
  return "";
}

}  // namespace platform::sdl
