// Writers of the three file formats the game reads: 8-bit Windows BMP, RIFF WAVE, standard MIDI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

namespace assetgen {

using Bytes = std::vector<uint8_t>;

// Bottom-up 8-bit BMP: 14-byte file header, 40-byte info header, 256-entry colour table.
Bytes EncodeBmp(const IndexedImage& image, const Palette& palette);
// 16-bit mono PCM WAVE with a plain 16-byte fmt chunk.
Bytes EncodeWav(const std::vector<int16_t>& samples, int rate);

// Writes the bytes, creating nothing but the file; returns false on failure.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace assetgen
