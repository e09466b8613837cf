// Fixed-size report lines: the layer's debug lines and boxes are built in buffers of a set size,
// and a line that would not fit is cut, never written past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace gfx {

// One argument of a line: an integer for %d or a text for %s (null counts as empty).
struct LineArg {
  LineArg(std::int32_t value) : is_text(false), number(value) {}
  LineArg(const char* value) : is_text(true), text(value) {}

  bool is_text;
  std::int32_t number = 0;
  const char* text = nullptr;
};

// Formats `format` with %d, %s and %% into `out` of `size` bytes, as sprintf would, but keeps at
// most size - 1 bytes and always ends the text with a zero (when size > 0). Arguments are taken in
// order; a conversion with no argument left writes nothing. Returns the bytes kept.
std::size_t FormatLine(char* out, std::size_t size, const char* format,
                       std::initializer_list<LineArg> args);

}  // namespace gfx
