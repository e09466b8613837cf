// The one PNG writer, over libpng's row interface: every picture the programs and tools write.
#include <png.h>

#include <csetjmp>

#include "platform/host/png_file.h"

namespace host {
namespace {

// Encodes a picture as an 8-bit PNG, into memory or onto an open stdio file. EncodePng and
// WritePng share Encode and differ in the callbacks and the target they give it. A libpng error
// while writing jumps back into Encode, which frees libpng's structs and returns false, and each
// caller then turns that into its own failure result.
bool Plausible(const PngImage& image) {
  return image.width > 0 && image.height > 0 && image.rows != nullptr &&
         (image.pixels != PngImage::Pixels::kPalette || image.palette != nullptr);
}

// Writes `image` through `write` (libpng's write callback, with `target` as its pointer).
bool Encode(const PngImage& image, png_rw_ptr write, png_flush_ptr flush, void* target) {
  if (!Plausible(image)) return false;
  // libpng does not allow its error handler to return, so this one jumps to the setjmp below. The
  // second handler drops warnings.
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Reached a second time, with 1, when a later libpng call fails. png and info are set before
  // this point and not reassigned after it, so they still hold their values after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, target, write, flush);
  int colour = PNG_COLOR_TYPE_RGB;
  if (image.pixels == PngImage::Pixels::kRgba) colour = PNG_COLOR_TYPE_RGBA;
  if (image.pixels == PngImage::Pixels::kPalette) colour = PNG_COLOR_TYPE_PALETTE;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, colour, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.pixels == PngImage::Pixels::kPalette) {
    png_color palette[256];
    // All 256 entries are read whatever the pixels use, so the palette must hold 768 bytes; entry
    // 2 is bytes 6, 7 and 8.
    for (int i = 0; i < 256; ++i)
      palette[i] =
          png_color{image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2]};
    png_set_PLTE(png, info, palette, 256);
  }
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rows + static_cast<std::ptrdiff_t>(y) * image.stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngImage& image) {
  std::vector<std::uint8_t> out;
  const bool made = Encode(
      image,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
      },
      nullptr, &out);
  // A failure part way leaves the bytes already appended; clearing them makes an empty result mean
  // failure.
  if (!made) out.clear();
  return out;
}

bool WritePng(std::FILE* file, const PngImage& image) {
  if (file == nullptr) return false;
  const bool made = Encode(
      image,
      [](png_structp p, png_bytep data, png_size_t length) {
        // A short write is raised as a libpng error, so encoding stops here and Encode returns
        // false.
        if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png_get_io_ptr(p))) != length)
          png_error(p, "write");
      },
      [](png_structp p) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(p))); }, file);
  // stdio buffers, so a full disk may show only at this flush. The file stays open for the caller,
  // and after a failure it may hold part of a picture.
  return made && std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace host
