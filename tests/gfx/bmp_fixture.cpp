// Bitmap files for the tests, encoded byte by byte: headers, colour tables, rows of pixels.
#include "tests/gfx/bmp_fixture.h"

#include <filesystem>
#include <fstream>

namespace gfx_test {

namespace {

// Appends the low byte first, as bitmap files store numbers: 2835 (0x0B13) becomes 13 0B. Bits
// above the sixteenth are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

// Sizes and offsets are worked out first because the file header needs them before the data they
// describe is written. The table's length comes from layout.colours alone, so a test can give a
// clr_used or a bit depth that disagrees with it.
std::vector<std::uint8_t> EncodeBmp(const BmpLayout& layout) {
  const int row_bits = layout.width * layout.bits;
  // Rounds a row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, so 3 words or 12
  // bytes.
  const int row_bytes = ((row_bits + 31) / 32) * 4;
  const std::uint32_t table_bytes = static_cast<std::uint32_t>(layout.colours.size() * 4);
  // The file header takes 14 bytes; with a 40-byte info header and 256 colours the pixels start at
  // 14 + 40 + 1024 = 1078.
  const std::uint32_t pixel_offset = 14 + layout.header_size + table_bytes;
  const std::uint32_t file_size = pixel_offset + row_bytes * layout.height;

  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, file_size);
  Put32(out, 0);
  Put32(out, pixel_offset);

  Put32(out, layout.header_size);
  Put32(out, static_cast<std::uint32_t>(layout.width));
  Put32(out, static_cast<std::uint32_t>(layout.height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(layout.bits));
  Put32(out, 0);  // BI_RGB
  Put32(out, static_cast<std::uint32_t>(row_bytes * layout.height));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, layout.clr_used);
  Put32(out, 0);
  // The fields above fill exactly 40 bytes of info header, so header_size must be at least 40 or
  // this would cut some off. At 124 it adds 84 bytes.
  out.resize(14 + layout.header_size, 0);  // a longer header's extra fields stay zero

  for (const Quad& q : layout.colours) {
    out.push_back(q.blue);
    out.push_back(q.green);
    out.push_back(q.red);
    out.push_back(q.reserved);
  }
  for (int y = layout.height - 1; y >= 0; --y) {
    // Starting from zeros also supplies the padding bytes at the row's end.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes), 0);
    for (int x = 0; x < layout.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * layout.width + x;
      // Pixels the layout doesn't list become 0, so a test that only cares about the colour table
      // can leave them out.
      const std::uint32_t p = at < layout.pixels.size() ? layout.pixels[at] : 0;
      if (layout.bits == 24) {
        row[x * 3] = static_cast<std::uint8_t>(p);            // blue
        row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);   // green
        row[x * 3 + 2] = static_cast<std::uint8_t>(p >> 16);  // red
      } else {
        const int bit = x * layout.bits;
        // The leftmost pixel takes the highest bits of its byte: at 4 bits, pixel 0 is shifted by
        // 4 and pixel 1 by 0. The mask below keeps an oversized index out of its neighbours.
        const int shift = 8 - layout.bits - bit % 8;
        row[bit / 8] |= static_cast<std::uint8_t>((p & ((1u << layout.bits) - 1)) << shift);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The values are in Quad's order, blue first: entry 255 is {127, 0, 255, 7}. Beyond 256 entries
// the bytes wrap and colours no longer all differ.
std::vector<Quad> DistinctColours(int count) {
  std::vector<Quad> colours;
  for (int i = 0; i < count; ++i) {
    colours.push_back(Quad{static_cast<std::uint8_t>(i / 2), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i & 1 ? 7 : 0)});
  }
  return colours;
}

// An existing file is replaced whole, so no tail of a longer earlier one remains, and an empty
// vector leaves an empty file. A bare file name has no parent folder to make.
void WriteBytes(const std::string& host_path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path path(host_path);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gfx_test
