// Pictures: the flipped 8-bit frame through its palette, and PNG files of it.
#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/headless/headless.h"
#include "platform/headless/state.h"
#include "platform/host/open_file.h"
#include "platform/soft/display/palette_rgb.h"

namespace headless {
namespace detail {

// Converts palette frames to 0x00RRGGBB pixels and writes such pixels out as PNG. Present calls
// ConvertPicture at each flip to refill the vector that LastPictureRgb returns; a picture without
// pixels, palette or positive size leaves it empty, so no earlier frame lingers. The vector
// carries no dimensions, which is why SavePng is given width and height separately.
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
  // The row loop reads width * height pixels, so a shorter vector is refused; extra pixels at the
  // end are ignored.
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::OpenFile(path, "wb"), &std::fclose);
  if (!file) return false;
  // libpng's own messages stay quiet: the caller says in one line that the file is not written.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Created before setjmp so that a jump back from libpng does not skip its construction or
  // destruction; the return below frees it normally.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  // The first pass yields 0 and goes on; an error in a later libpng call lands here again with 1,
  // and the structures are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Rows are packed without padding, so row y starts at y * width.
    const std::uint32_t* src = rgb.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // The casts keep the low byte: 0x00112233 becomes 11, 22, 33.
      row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

}  // namespace headless
