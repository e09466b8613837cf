// Reading one decimal number from a text stream, as fscanf's "%d" would, but checked.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int kNoWidth = 0;

// Skips white space, then reads an optionally signed decimal number of at most `width`
// characters (sign included; kNoWidth: no limit), one character at a time, so it never reads
// past the stream's end. On success stores the number in `out` and returns true. No digits, or
// a number outside the 32-bit range, leaves `out` unchanged and returns false. Reads nothing
// beyond the number but the one character that ends it.
bool ReadDecimal(std::FILE* file, int width, std::int32_t& out);
