// Pictures: the flipped 8-bit frame through its palette, and PNG files of it.
#include <cstdio>
#include <memory>

#include "platform/headless/headless.h"
#include "platform/headless/state.h"
#include "platform/host/open_file.h"
#include "platform/host/png_file.h"
#include "platform/soft/display/palette_rgb.h"

namespace headless {
namespace detail {

// Turns a palette frame into one 32-bit value per pixel, and packs such values into three-byte
// rows for a PNG writer. The two steps share no state, so the caller carries the vector and its
// dimensions from one to the other. A frame without pixels, palette or positive size gives an
// empty vector, which the save step then refuses.
void ConvertPicture(const platform::Picture& picture, std::vector<std::uint32_t>& out) {
  out.clear();
  if (picture.pixels == nullptr || picture.palette == nullptr || picture.width <= 0 ||
      picture.height <= 0)
    return;
  out.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  soft::PaletteToRgb(picture, out.data());
}

}  // namespace detail

bool SavePng(const std::string& path, const std::vector<std::uint32_t>& rgb, int width,
             int height) {
  // The sign tests come first because a negative size cast to size_t would become huge; surplus
  // pixels are ignored.
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < bytes.size() / 3; ++i) {
    // 0x00102030 is stored as the bytes 10, 20, 30 (hex); the top byte is dropped.
    bytes[i * 3 + 0] = static_cast<std::uint8_t>(rgb[i] >> 16);
    bytes[i * 3 + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
    bytes[i * 3 + 2] = static_cast<std::uint8_t>(rgb[i]);
  }
  // Opened only after the checks, so refused input does not truncate an existing file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::OpenFile(path, "wb"), &std::fclose);
  if (!file) return false;
  host::PngImage image;
  image.pixels = host::PngImage::Pixels::kRgb;
  image.width = width;
  image.height = height;
  image.rows = bytes.data();
  image.stride = static_cast<std::ptrdiff_t>(width) * 3;
  return host::WritePng(file.get(), image);
}

}  // namespace headless
