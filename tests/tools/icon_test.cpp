// The desktop icons the asset generator paints: square RGBA PNGs of the theme's sizes, a round
// picture on a transparent ground, the same bytes on every run.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace icon_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

fs::path IconPath(const fs::path& theme, int size) {
  const std::string square = std::to_string(size) + "x" + std::to_string(size);
  return theme / square / "apps" / "karuneo.png";
}

// Gives nullopt when the file can't be opened; an empty file still gives an empty vector, which
// Decode then turns down.
std::optional<Bytes> ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Rgba {
  int width = 0, height = 0;
  png_uint_32 format = 0;  // as stored in the file
  Bytes pixels;            // RGBA, top row first
  // The row offset is worked out in size_t, four bytes to a pixel: in a 48-wide image, (1, 2)
  // starts at byte (2 * 48 + 1) * 4 = 388. An offset past the buffer throws, but an x beyond the
  // width reads from the next row.
  const unsigned char* At(int x, int y) const { return &pixels.at((size_t(y) * width + x) * 4); }
};

std::optional<Rgba> Decode(const Bytes& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
  Rgba out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // Must be saved before the next line asks libpng to convert to RGBA, or the format check in the
  // test would pass for a PNG of any kind.
  out.format = image.format;
  image.format = PNG_FORMAT_RGBA;
  // The size depends on the format just set: a 48 x 48 image needs 48 * 48 * 4 = 9216 bytes.
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

// The arguments go through the shell, so callers quote paths themselves. Zero means the tool ran
// and succeeded.
int RunAssetgen(const std::string& args) {
  return std::system(
      (std::string("\"") + KARUNEO_ASSETGEN + "\" " + args + " 2>/dev/null").c_str());
}

TEST(Icons, EachSizeIsARoundPictureOnATransparentSquare) {
  for (const int size : kSizes) {
    SCOPED_TRACE(size);
    const auto file = ReadAll(IconPath(KARUNEO_ICON_DIR, size));
    ASSERT_TRUE(file) << "missing";
    const auto icon = Decode(*file);
    ASSERT_TRUE(icon) << "not a PNG";
    EXPECT_EQ(icon->width, size);
    EXPECT_EQ(icon->height, size);
    EXPECT_EQ(icon->format, static_cast<png_uint_32>(PNG_FORMAT_RGBA)) << "8-bit RGBA";
    // The corners are clear, the middle is solid, and the disc covers most of the square.
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(icon->At(x, y)[3], 0) << "corner " << x << "," << y;
    EXPECT_EQ(icon->At(size / 2, size / 2)[3], 255);
    int opaque = 0;
    std::set<unsigned> colours;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const unsigned char* p = icon->At(x, y);
        if (p[3] == 255) ++opaque;
        if (p[3] > 0) colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
      }
    }
    const double cover = double(opaque) / (size * size);
    EXPECT_GT(cover, 0.6) << "a circle filling the square covers about 0.7 of it";
    EXPECT_LT(cover, 0.8);
    // A painted picture, not a flat disc: the rim, the arena, the ship, a devil, the fireball;
    // the small sizes are drawn in flat colours, the larger ones shaded.
    EXPECT_GT(colours.size(), size <= 32 ? 8u : 200u);
  }
}

TEST(Icons, SameBytesEveryRunAndOnlyTheThemeFolders) {
  const test_support::TempDir scratch("karuneo-icons");
  const fs::path out = scratch / "icons";
  ASSERT_EQ(RunAssetgen("--icons \"" + out.string() + "\""), 0);
  std::set<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(out))
    if (entry.is_regular_file()) written.insert(fs::relative(entry.path(), out).string());
  std::set<std::string> expected;
  for (const int size : kSizes) {
    expected.insert(fs::relative(IconPath(out, size), out).string());
    EXPECT_EQ(ReadAll(IconPath(out, size)), ReadAll(IconPath(KARUNEO_ICON_DIR, size))) << size;
  }
  // Two unreadable files compare equal as nullopt in the loop above, so this is what catches a
  // size that was not written, as well as any stray file.
  EXPECT_EQ(written, expected);
}

TEST(Icons, RefusesAMissingFolderAndAnUnwritableOne) {
  EXPECT_NE(RunAssetgen("--icons"), 0);
  // /dev/null is not a directory, so nothing can be created beneath it, even by root.
  EXPECT_NE(RunAssetgen("--icons /dev/null/x"), 0);
}

}  // namespace
}  // namespace icon_test
