// Reading X window dumps and PNG files into RGB for the screenshot checks, and writing PNGs.
#include "tests/sdl/image_io.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/host/png_file.h"

namespace shots {
namespace {

// Turns screen dumps and PNG files into tightly packed 8-bit RGB and writes such pictures back as
// PNG. The dump reader takes its header apart with Big32, which does no bounds check, so the
// file's length is tested first. It then measures the three colour masks with MaskShape and feeds
// shift and width to Channel for each pixel. The PNG reader and writer leave the format itself to
// libpng and the host writer.
std::uint32_t Big32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The shift that brings a colour mask's lowest bit to bit 0, and the mask's width.
void MaskShape(std::uint32_t mask, int& shift, int& bits) {
  // A zero mask must return here, since the first loop below would never find a set bit.
  // 0x00FF0000 gives shift 16 and bits 8; only the lowest unbroken run of ones is counted.
  shift = 0;
  bits = 0;
  if (mask == 0) return;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  while ((mask & 1u) != 0) {
    mask >>= 1;
    ++bits;
  }
}

// Stretches a channel to 0..255, rounding down: with 5 bits, 16 becomes 16 * 255 / 31 = 131, while
// 8 bits pass unchanged. An empty mask gives 0, which also avoids dividing by zero.
unsigned char Channel(std::uint32_t pixel, std::uint32_t mask, int shift, int bits) {
  if (bits == 0) return 0;
  const std::uint32_t value = (pixel & mask) >> shift;
  // Shifting a 32-bit one by 32 is undefined, hence the separate case.
  const std::uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return static_cast<unsigned char>(value * 255u / max);
}

}  // namespace

bool ReadXwd(const std::string& path, Image& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  constexpr std::size_t kFields = 25;  // 32-bit header fields before the window name
  if (bytes.size() < kFields * 4) {
    error = "too short for an xwd header";
    return false;
  }
  auto field = [&](std::size_t index) { return Big32(bytes, index * 4); };
  const std::uint32_t header_size = field(0), version = field(1), format = field(2);
  const std::uint32_t width = field(4), height = field(5), byte_order = field(7);
  const std::uint32_t bits_per_pixel = field(11), bytes_per_line = field(12);
  const std::uint32_t visual_class = field(13), red_mask = field(14), green_mask = field(15),
                      blue_mask = field(16), colours = field(19);
  constexpr std::uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
  if (version != 7 || format != kZPixmap ||
      (visual_class != kTrueColor && visual_class != kDirectColor) ||
      (bits_per_pixel != 24 && bits_per_pixel != 32)) {
    error = "not a ZPixmap dump of a true-colour screen";
    return false;
  }
  // The limit on width is tested before the product, which therefore stays at or below 16384 * 4
  // and cannot wrap.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
      bytes_per_line < width * (bits_per_pixel / 8)) {
    error = "bad xwd size";
    return false;
  }
  // Everything in 64 bits: the header's numbers come from the file.
  const std::uint64_t pixels_at = std::uint64_t{header_size} + std::uint64_t{colours} * 12;
  // The file must hold header, colour map and all rows before anything is indexed or allocated;
  // `out` is untouched by any failure.
  if (header_size < kFields * 4 ||
      pixels_at + std::uint64_t{bytes_per_line} * height > bytes.size()) {
    error = "xwd file shorter than its header says";
    return false;
  }
  int rs, rb, gs, gb, bs, bb;
  MaskShape(red_mask, rs, rb);
  MaskShape(green_mask, gs, gb);
  MaskShape(blue_mask, bs, bb);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
  // A DirectColor screen looks each channel up in its own colour map; the dump carries the map.
  const bool mapped = visual_class == kDirectColor && colours >= 256;
  auto lookup = [&](unsigned char index, std::size_t channel) {
    // Skips the entry's 4-byte pixel number, then 2 bytes per channel; the entry is found by
    // position, not by that number.
    const std::size_t at = header_size + std::size_t{index} * 12 + 4 + channel * 2;
    return bytes[at];  // the high byte of the 16-bit level
  };
  const std::size_t step = bits_per_pixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are stepped by bytes_per_line, so padding after the last pixel is skipped.
    const unsigned char* row = bytes.data() + pixels_at + std::uint64_t{bytes_per_line} * y;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * step;
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < step; ++i) {
        // For four bytes 00 12 34 56 with the most significant first, the shifts are 3, 2, 1, 0
        // bytes and the pixel is 0x00123456.
        const std::size_t shift = byte_order == 0 ? i : step - 1 - i;  // 0: least significant first
        pixel |= std::uint32_t{p[i]} << (8 * shift);
      }
      unsigned char* o = &out.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      o[0] = Channel(pixel, red_mask, rs, rb);
      o[1] = Channel(pixel, green_mask, gs, gb);
      o[2] = Channel(pixel, blue_mask, bs, bb);
      if (mapped) {
        for (std::size_t c = 0; c < 3; ++c) o[c] = lookup(o[c], c);
      }
    }
  }
  return true;
}

bool ReadPng(const std::string& path, Image& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  // Set before PNG_IMAGE_SIZE, which depends on it; libpng converts other PNG kinds to this
  // layout.
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const Image& picture) {
  // Checked before opening, so a picture with too few bytes does not truncate an existing file.
  if (picture.rgb.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
    return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  host::PngImage image;
  image.pixels = host::PngImage::Pixels::kRgb;
  image.width = picture.width;
  image.height = picture.height;
  image.rows = picture.rgb.data();
  image.stride = static_cast<std::ptrdiff_t>(picture.width) * 3;
  const bool written = host::WritePng(file, image);
  // fclose comes first so that the file is closed even after a failed write, and its result
  // catches data that could not be flushed.
  return std::fclose(file) == 0 && written;
}

}  // namespace shots
