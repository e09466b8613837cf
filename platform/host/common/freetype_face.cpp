// Font files through FreeType, monochrome, for the hosts that ship or find the font file (Linux,
// Windows). FreeType reads the file through the host's own open, so any folder name works.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>

#include "platform/host/common/freetype_face.h"
#include "platform/host/open_file.h"

namespace host {
namespace {

// FreeType's stream over a stdio file: a read of 0 bytes is a seek, answered 0 when it succeeds.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
  auto* file = static_cast<std::FILE*>(stream->descriptor.pointer);
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return count == 0 ? 1 : 0;
  if (count == 0) return 0;
  return static_cast<unsigned long>(std::fread(buffer, 1, count, file));
}

void CloseStream(FT_Stream stream) {
  std::fclose(static_cast<std::FILE*>(stream->descriptor.pointer));
  stream->descriptor.pointer = nullptr;
}

class FreeTypeFace final : public GlyphFace {
 public:
  ~FreeTypeFace() override {
    if (face_ != nullptr)
      FT_Done_Face(face_);  // closes the stream
    else if (stream_.descriptor.pointer != nullptr)
      CloseStream(&stream_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  bool Load(const std::string& path, int pixel_size) {
    path_ = path;
    if (FT_Init_FreeType(&library_) != 0) return false;
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return false;
    stream_.descriptor.pointer = file;
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) <= 0) return false;
    stream_.size = static_cast<unsigned long>(std::ftell(file));
    stream_.read = &ReadStream;
    stream_.close = &CloseStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream_;
    if (FT_Open_Face(library_, &args, 0, &face_) != 0) {
      // A face that failed to open has closed the stream already.
      face_ = nullptr;
      stream_.descriptor.pointer = nullptr;
      return false;
    }
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size)) != 0) return false;
    ascender_ = static_cast<int>(face_->size->metrics.ascender >> 6);
    descender_ = static_cast<int>(-(face_->size->metrics.descender >> 6));
    return true;
  }

  const std::string& source() const override { return path_; }
  int ascender() const override { return ascender_; }
  int descender() const override { return descender_; }

  bool Render(char32_t code_point, Glyph& glyph) override {
    // Monochrome: every pixel is inked or not, as the game's bitmap font was.
    if (FT_Load_Char(face_, code_point, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
      return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = ascender_ - slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.mask.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < glyph.height; ++y) {
      // A negative pitch means the rows are stored bottom first.
      const int row_index = bitmap.pitch >= 0 ? y : glyph.height - 1 - y;
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(row_index) * pitch;
      for (int x = 0; x < glyph.width; ++x) {
        const bool inked = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                               ? (row[x >> 3] >> (7 - (x & 7))) & 1
                               : row[x] >= 128;
        glyph.mask[static_cast<std::size_t>(y) * glyph.width + x] = inked ? 1 : 0;
      }
    }
    return true;
  }

 private:
  std::string path_;
  FT_Library library_ = nullptr;
  FT_StreamRec stream_{};
  FT_Face face_ = nullptr;
  int ascender_ = 0;
  int descender_ = 0;
};

}  // namespace

std::unique_ptr<GlyphFace> OpenFaceFile(const std::string& path, int pixel_size) {
  auto face = std::make_unique<FreeTypeFace>();
  if (path.empty() || !face->Load(path, pixel_size)) return nullptr;
  return face;
}

std::unique_ptr<GlyphFace> OpenDefaultFaceFile(const std::string& path, const std::string& unknown,
                                               int pixel_size, std::string& problem) {
  if (path.empty()) {
    problem = unknown;
    return nullptr;
  }
  std::unique_ptr<GlyphFace> face = OpenFaceFile(path, pixel_size);
  if (!face) problem = "cannot load the font " + path;
  return face;
}

}  // namespace host
