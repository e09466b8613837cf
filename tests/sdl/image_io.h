// Pictures for the screenshot checks: X window dumps (xwd) and PNG files, as 8-bit RGB.
#pragma once

#include <string>
#include <vector>

namespace shots {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // width * height * 3
  const unsigned char* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

// A ZPixmap dump of a TrueColor screen of 24 or 32 bits per pixel, as `xwd -root` writes it.
// False (and why, in `error`) for anything else or a file shorter than its header says.
bool ReadXwd(const std::string& path, Image& out, std::string& error);
bool ReadPng(const std::string& path, Image& out, std::string& error);
bool WritePng(const std::string& path, const Image& image);

}  // namespace shots
