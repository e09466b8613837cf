// TextOutA: code page 932 text in the default font, the cell's top-left at (x, y).
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/soft/display/font.h"
#include "platform/soft/display/target.h"
#include "platform/text.h"

namespace {

// Code points of UTF-8 text; a broken sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence's length; 0 marks a continuation byte (0x80 to 0xBF)
    // standing where a lead should be.
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The shifted mask strips the length bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. E3
    // 81 82 starts as 3, then becomes 0xC1 and finally 0x3042.
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

std::u32string DecodeCp932(std::string_view bytes) {
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Plain ASCII has the same values as code points, so it skips the conversion through UTF-8.
  if (ascii) return std::u32string(bytes.begin(), bytes.end());
  return DecodeUtf8(Cp932ToUtf8(bytes));
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  DeviceContext* ours = soft::detail::FindDc(dc);
  // Null text is accepted only with a length of zero. Past this check the result is TRUE even when
  // nothing can be drawn.
  if (ours == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  if (length == 0) return TRUE;
  soft::detail::Font& font = soft::detail::Font::Instance();
  if (!font.Ready()) return TRUE;  // said once; the game goes on without text
  soft::detail::Target target = soft::detail::Target::Of(*ours);
  if (target.pixels == nullptr) return TRUE;

  const std::uint32_t ink = target.Value(ours->text_colour);
  const std::uint32_t paper = target.Value(ours->background);
  const bool opaque = ours->background_mode == OPAQUE;
  // Kept in 64 bits so that adding advances to an x near the int limit cannot overflow.
  std::int64_t pen_x = x;
  for (const char32_t cp : DecodeCp932(std::string_view(text, static_cast<std::size_t>(length)))) {
    if (cp < 0x20 || cp == 0x7F) continue;  // control characters draw nothing
    const soft::detail::Glyph& glyph = font.Find(cp);
    // Paper covers the whole advance width and cell height before the ink goes on, so it also
    // covers whatever an earlier glyph left inside this cell.
    if (opaque)
      target.Fill(pen_x, y, pen_x + glyph.advance, std::int64_t{y} + font.cell_height(), paper);
    // The glyph's rows and columns that lie on the target.
    const std::int64_t left = pen_x + glyph.left;
    const std::int64_t top = std::int64_t{y} + glyph.top;
    // Put does not check its coordinates, so the loops are clipped here. With left at -3 columns
    // start at 3; with left at 636 on a 640-wide target they stop at 4. A glyph wholly outside
    // gives an empty range.
    const int gx0 = static_cast<int>(std::clamp<std::int64_t>(-left, 0, glyph.width));
    const int gx1 = static_cast<int>(std::clamp<std::int64_t>(target.width - left, 0, glyph.width));
    const int gy0 = static_cast<int>(std::clamp<std::int64_t>(-top, 0, glyph.height));
    const int gy1 =
        static_cast<int>(std::clamp<std::int64_t>(target.height - top, 0, glyph.height));
    for (int gy = gy0; gy < gy1; ++gy) {
      const std::uint8_t* mask = glyph.mask.data() + static_cast<std::size_t>(gy) * glyph.width;
      const int py = static_cast<int>(top + gy);
      for (int gx = gx0; gx < gx1; ++gx)
        if (mask[gx]) target.Put(static_cast<int>(left + gx), py, ink);
    }
    pen_x += glyph.advance;
  }
  return TRUE;
}
