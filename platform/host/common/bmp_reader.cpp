// Bitmap files read in plain C++ (every header, depth and compression Windows writes), giving the
// pixels and refusals of SDL2's BMP reader, which the kept sessions' pictures were made with.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "platform/host/bitmap.h"

namespace host {

namespace {

// The file's bytes behind a position that never passes their end. A short read gives what there
// is; values read past the end have zeros for their missing bytes.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint32_t LeAt(std::uint64_t offset, int count) const {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
      if (offset + i < size_) value |= std::uint32_t{data_[offset + i]} << (8 * i);
    return value;
  }
  void Seek(std::uint64_t offset) {
    pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, size_));
  }
  void Skip(std::size_t count) { pos_ += std::min(count, size_ - pos_); }
  bool Next(std::uint8_t& byte) {
    if (pos_ == size_) return false;
    byte = data_[pos_++];
    return true;
  }
  // The next `count` bytes, or null (and the position at the end) when fewer remain.
  const std::uint8_t* Take(std::size_t count) {
    if (size_ - pos_ < count) {
      pos_ = size_;
      return nullptr;
    }
    const std::uint8_t* at = data_ + pos_;
    pos_ += count;
    return at;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// How the decoded pixels are laid out before conversion to 0x00RRGGBB: one of the fixed layouts
// the masks of a file may name, each with its channel masks.
enum class Expand { kByMask, kRgb565Halves, kTopBitsOf10 };
struct Layout {
  int bytes = 1;
  bool indexed = false;
  std::uint32_t red = 0, green = 0, blue = 0;
  Expand expand = Expand::kByMask;
};

struct Masks {
  std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Masks& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

Layout Packed(int bytes, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
              Expand expand = Expand::kByMask) {
  Layout layout;
  layout.bytes = bytes;
  layout.red = red;
  layout.green = green;
  layout.blue = blue;
  layout.expand = expand;
  return layout;
}

Layout Rgb565() { return Packed(2, 0xF800, 0x07E0, 0x001F, Expand::kRgb565Halves); }

// The layout for a depth and its masks; nothing for a combination no layout has. A zero red mask
// means the depth's usual layout.
std::optional<Layout> LayoutFor(int bits, const Masks& m) {
  switch (bits) {
    case 8:
      if (m.red == 0) {
        Layout indexed;
        indexed.indexed = true;
        return indexed;
      }
      if (m == Masks{0xE0, 0x1C, 0x03, 0}) return Packed(1, 0xE0, 0x1C, 0x03);
      return std::nullopt;
    case 12:
      if (m.red == 0 || m == Masks{0x0F00, 0x00F0, 0x000F, 0})
        return Packed(2, 0x0F00, 0x00F0, 0x000F);
      if (m == Masks{0x000F, 0x00F0, 0x0F00, 0}) return Packed(2, 0x000F, 0x00F0, 0x0F00);
      return std::nullopt;
    case 15:
    case 16: {
      if (m.red == 0) return bits == 15 ? Packed(2, 0x7C00, 0x03E0, 0x001F) : Rgb565();
      // Masks of the 16-bit layouts, alpha included; each is read by its own masks.
      static constexpr std::array<Masks, 11> kExact = {{
          {0x7C00, 0x03E0, 0x001F, 0},
          {0x001F, 0x03E0, 0x7C00, 0},
          {0x0F00, 0x00F0, 0x000F, 0xF000},
          {0xF000, 0x0F00, 0x00F0, 0x000F},
          {0x000F, 0x00F0, 0x0F00, 0xF000},
          {0x00F0, 0x0F00, 0xF000, 0x000F},
          {0x7C00, 0x03E0, 0x001F, 0x8000},
          {0xF800, 0x07C0, 0x003E, 0x0001},
          {0x001F, 0x03E0, 0x7C00, 0x8000},
          {0x003E, 0x07C0, 0xF800, 0x0001},
          {0x001F, 0x07E0, 0xF800, 0},
      }};
      for (const Masks& exact : kExact)
        if (m == exact) return Packed(2, m.red, m.green, m.blue);
      // 5-6-5 (and a 6-5-5 some writers store for it) read as 5-6-5.
      if (m == Masks{0xF800, 0x07E0, 0x001F, 0} || m == Masks{0x003F, 0x07C0, 0xF800, 0})
        return Rgb565();
      return std::nullopt;
    }
    case 24:
      if (m.red == 0 || m.red == 0x00FF0000) return Packed(3, 0xFF0000, 0x00FF00, 0x0000FF);
      if (m.red == 0x000000FF) return Packed(3, 0x0000FF, 0x00FF00, 0xFF0000);
      return std::nullopt;
    case 32: {
      if (m.red == 0) return Packed(4, 0xFF0000, 0x00FF00, 0x0000FF);
      static constexpr std::array<Masks, 4> kRgbOrders = {{
          {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
          {0xFF000000, 0x00FF0000, 0x0000FF00, 0},
          {0x000000FF, 0x0000FF00, 0x00FF0000, 0},
          {0x0000FF00, 0x00FF0000, 0xFF000000, 0},
      }};
      for (const Masks& order : kRgbOrders) {
        // The free byte is either unused or alpha; alpha is dropped either way.
        const std::uint32_t free_byte = ~(order.red | order.green | order.blue);
        if (m.red == order.red && m.green == order.green && m.blue == order.blue &&
            (m.alpha == 0 || m.alpha == free_byte))
          return Packed(4, m.red, m.green, m.blue);
      }
      if (m == Masks{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000})
        return Packed(4, 0x3FF00000, 0x000FFC00, 0x000003FF, Expand::kTopBitsOf10);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// One channel widened to 8 bits: v * 255 / (2^bits - 1), rounded down.
struct Channel {
  int shift = 0;
  std::uint32_t max = 0;
  explicit Channel(std::uint32_t mask) {
    if (mask == 0) return;
    while ((mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    max = mask;
  }
  std::uint32_t Widen(std::uint32_t pixel) const {
    if (max == 0) return 0;
    return ((pixel >> shift) & max) * 255 / max;
  }
};

// The decoded image before conversion: rows of `pitch` bytes (a multiple of four), top row first.
struct Surface {
  int width = 0;
  int height = 0;
  std::size_t pitch = 0;
  std::vector<std::uint8_t> bytes;
};

// Run-length pixels, drawn from the bottom row up whichever way the header says the rows go. A
// run past a row's end carries on into the next row in memory; writes outside the picture are
// dropped. Only the end-of-bitmap code ends it well; running out of bytes first is damage.
bool ReadRunLengths(Bytes& in, Surface& surface, bool four_bit) {
  const std::int64_t pitch = static_cast<std::int64_t>(surface.pitch);
  const std::int64_t total = pitch * surface.height;
  std::int64_t row = total - pitch;  // start of the row being drawn
  std::int64_t column = 0;
  auto put = [&](std::uint8_t value) {
    const std::int64_t at = row + column++;
    if (at >= 0 && at < total) surface.bytes[static_cast<std::size_t>(at)] = value;
  };
  // `count` pixels alternating `first` and `second`, only the part inside the picture written.
  auto run = [&](std::uint8_t first, std::uint8_t second, int count) {
    const std::int64_t begin = row + column;
    column += count;
    const std::int64_t from = std::max<std::int64_t>(begin, 0);
    const std::int64_t to = std::min<std::int64_t>(begin + count, total);
    std::uint8_t* bytes = surface.bytes.data();
    if (first == second) {
      if (from < to) std::fill(bytes + from, bytes + to, first);
      return;
    }
    for (std::int64_t at = from; at < to; ++at) bytes[at] = (at - begin) % 2 == 0 ? first : second;
  };
  std::uint8_t count = 0, value = 0;
  for (;;) {
    if (!in.Next(count)) return false;
    if (count != 0) {  // a run of one byte's value, or alternating nibbles
      if (!in.Next(value)) return false;
      if (!four_bit) {
        run(value, value, count);
      } else {
        run(static_cast<std::uint8_t>(value >> 4), value & 0x0F, count);
      }
      continue;
    }
    if (!in.Next(count)) return false;
    switch (count) {
      case 0:  // end of line
        column = 0;
        row -= pitch;
        break;
      case 1:  // end of bitmap
        return true;
      case 2: {  // move right and up
        std::uint8_t right = 0, up = 0;
        if (!in.Next(right)) return false;
        column += right;
        if (!in.Next(up)) return false;
        row -= pitch * up;
        break;
      }
      default: {  // `count` pixels stored as they are, padded to whole 16-bit words
        const int stored_bytes = four_bit ? (count + 1) / 2 : count;
        for (int i = 0; i < count; ++i) {
          if (four_bit) {
            if (i % 2 == 0 && !in.Next(value)) return false;
            put(i % 2 == 0 ? value >> 4 : value & 0x0F);
          } else {
            if (!in.Next(value)) return false;
            put(value);
          }
        }
        if (stored_bytes % 2 != 0 && !in.Next(value)) return false;
        break;
      }
    }
  }
}

}  // namespace

BitmapResult DecodeBitmapPixels(const std::uint8_t* data, std::size_t size, int& width, int& height,
                                std::vector<std::uint32_t>& pixels) {
  if (data == nullptr || size < 2 || data[0] != 'B' || data[1] != 'M')
    return BitmapResult::kDamaged;
  Bytes in(data, size);
  const std::uint32_t pixel_offset = in.LeAt(10, 4);
  const std::uint32_t info_size = in.LeAt(14, 4);
  std::int64_t w = 0, h = 0;
  int bits = 0;
  std::uint32_t compression = kRgb, colours_used = 0;
  Masks masks;
  if (info_size == 12) {  // the old core header: 16-bit sizes, no compression
    w = in.LeAt(18, 2);
    h = in.LeAt(20, 2);
    bits = static_cast<int>(in.LeAt(24, 2));
  } else if (info_size >= 40) {
    w = static_cast<std::int32_t>(in.LeAt(18, 4));
    h = static_cast<std::int32_t>(in.LeAt(22, 4));
    bits = static_cast<int>(in.LeAt(28, 2));
    compression = in.LeAt(30, 4);
    colours_used = in.LeAt(46, 4);
    // Bit-field masks follow the 40 bytes (inside a V2+ header, or after a plain one); the
    // 64-byte OS/2 header has none.
    if (compression == kBitFields && info_size != 64) {
      masks.red = in.LeAt(54, 4);
      masks.green = in.LeAt(58, 4);
      masks.blue = in.LeAt(62, 4);
      if (info_size >= 56) masks.alpha = in.LeAt(66, 4);
    }
  }
  if (w <= 0 || h == 0) return BitmapResult::kDamaged;
  const bool top_down = h < 0;
  h = h < 0 ? -h : h;

  // 1-, 2- and 4-bit pixels become one byte each.
  int packed_bits = 0;
  switch (bits) {
    case 1:
    case 2:
    case 4:
      packed_bits = bits;
      bits = 8;
      break;
    case 0:
    case 3:
    case 5:
    case 6:
    case 7:
      return BitmapResult::kDamaged;
    default:
      break;
  }
  if (compression == kRgb) {
    if (bits == 15 || bits == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (bits == 24) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    if (bits == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
  }
  const std::optional<Layout> layout = LayoutFor(bits, masks);
  if (!layout) return BitmapResult::kDamaged;

  Surface surface;
  surface.width = static_cast<int>(w);
  surface.height = static_cast<int>(h);
  surface.pitch = (static_cast<std::size_t>(w) * layout->bytes + 3) / 4 * 4;
  std::array<std::uint32_t, 256> palette;
  palette.fill(0xFFFFFF);  // entries the file does not reach stay white
  std::uint32_t palette_size = colours_used;
  try {
    surface.bytes.assign(surface.pitch * static_cast<std::size_t>(h), 0);

    if (layout->indexed) {
      if (palette_size == 0 || palette_size > 256) palette_size = 256;
      in.Seek(14 + std::uint64_t{info_size});
      for (std::uint32_t i = 0; i < palette_size; ++i) {
        // Blue, green, red (and a reserved byte); a byte past the end leaves the entry's own.
        std::uint8_t channel = 0;
        for (int shift : {0, 8, 16}) {
          if (in.Next(channel))
            palette[i] = (palette[i] & ~(0xFFu << shift)) | (std::uint32_t{channel} << shift);
        }
        if (info_size != 12) in.Next(channel);
      }
    }

    in.Seek(pixel_offset);
    if (compression == kRle8 || compression == kRle4) {
      if (!ReadRunLengths(in, surface, compression == kRle4)) return BitmapResult::kDamaged;
    } else {
      const std::size_t packed_row = (static_cast<std::size_t>(w) * packed_bits + 7) / 8;
      const std::size_t padding = (4 - packed_row % 4) % 4;
      for (std::int64_t n = 0; n < h; ++n) {
        std::uint8_t* row = surface.bytes.data() +
                            surface.pitch * static_cast<std::size_t>(top_down ? n : h - 1 - n);
        if (packed_bits != 0) {
          const int per_byte = 8 / packed_bits;
          std::uint8_t byte = 0;
          for (std::int64_t x = 0; x < w; ++x) {
            if (x % per_byte == 0 && !in.Next(byte)) return BitmapResult::kDamaged;
            row[x] = static_cast<std::uint8_t>(byte >> (8 - packed_bits));
            byte = static_cast<std::uint8_t>(byte << packed_bits);
            if (row[x] >= palette_size) return BitmapResult::kDamaged;
          }
          in.Skip(padding);
        } else {
          const std::uint8_t* stored = in.Take(surface.pitch);
          if (stored == nullptr) return BitmapResult::kDamaged;
          std::memcpy(row, stored, surface.pitch);
          if (layout->indexed && palette_size < 256)
            for (std::int64_t x = 0; x < w; ++x)
              if (row[x] >= palette_size) return BitmapResult::kDamaged;
        }
      }
    }

    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  } catch (const std::bad_alloc&) {
    return BitmapResult::kOutOfMemory;
  }

  // Conversion to 0x00RRGGBB.
  const Channel red(layout->red), green(layout->green), blue(layout->blue);
  for (std::int64_t y = 0; y < h; ++y) {
    const std::uint8_t* row = surface.bytes.data() + surface.pitch * static_cast<std::size_t>(y);
    std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    if (layout->indexed) {
      for (std::int64_t x = 0; x < w; ++x) out[x] = row[x] < palette_size ? palette[row[x]] : 0;
      continue;
    }
    for (std::int64_t x = 0; x < w; ++x) {
      const std::uint8_t* at = row + x * layout->bytes;
      std::uint32_t p = 0;
      for (int i = 0; i < layout->bytes; ++i) p |= std::uint32_t{at[i]} << (8 * i);
      switch (layout->expand) {
        case Expand::kByMask:
          out[x] = red.Widen(p) << 16 | green.Widen(p) << 8 | blue.Widen(p);
          break;
        case Expand::kRgb565Halves: {
          // Each byte widened on its own and the two summed, green's halves included.
          const std::uint32_t low = p & 0xFF, high = p >> 8;
          const std::uint32_t g = (low >> 5) * 255 / 63 + ((high & 7) << 3) * 255 / 63;
          out[x] = ((high >> 3) * 255 / 31) << 16 | g << 8 | (low & 31) * 255 / 31;
          break;
        }
        case Expand::kTopBitsOf10:
          out[x] = ((p >> 22) & 0xFF) << 16 | ((p >> 12) & 0xFF) << 8 | ((p >> 2) & 0xFF);
          break;
      }
    }
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return BitmapResult::kDecoded;
}

}  // namespace host
