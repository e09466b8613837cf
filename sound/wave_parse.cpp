// The RIFF WAVE walk: finds the "fmt " and "data" chunks of a wave image.
#include <cstdint>
#include <cstring>

#include "platform/debug.h"
#include "platform/text.h"
#include "sound/sound.h"

namespace {

std::uint32_t Le32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsId(const BYTE* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

int Refuse(const char* line) {
  OutputDebugStringA(Cp932(line));
  return 0;
}

// The PCM fields a buffer description reads from the "fmt " chunk.
constexpr std::uint64_t kPcmFormatBytes = 16;

}  // namespace

// The image's own lengths are trusted as far as the image reaches: a RIFF length, a chunk header
// or a chunk that runs past the bytes really there refuses the image instead.
int DSParseWave(const BYTE* image, DWORD image_size, const WAVEFORMATEX** format, const BYTE** data,
                DWORD* size) {
  if (format != nullptr) *format = nullptr;
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  if (image == nullptr) image_size = 0;
  const std::uint64_t available = image_size;

  if (available < 4) return Refuse("★DSParseWave : RIFF size Error !!\n");
  if (!IsId(image, "RIFF")) return Refuse("★DSParseWave : Unmatched RIFF form ID !!\n");
  if (available < 12) return Refuse("★DSParseWave : RIFF size Error !!\n");
  if (!IsId(image + 8, "WAVE")) return Refuse("★DSParseWave : Unmatched SOUND type !!\n");
  const std::uint64_t end = 8 + static_cast<std::uint64_t>(Le32(image + 4));
  if (end > available) return Refuse("★DSParseWave : RIFF size Error !!\n");

  std::uint64_t position = 12;
  while (position < end) {
    if (position + 8 > available) return Refuse("★DSParseWave : Chunk size Error !!\n");
    const BYTE* header = image + position;
    const std::uint32_t chunk_size = Le32(header + 4);
    position += 8;
    if (position + chunk_size > available) return Refuse("★DSParseWave : Chunk size Error !!\n");
    const BYTE* chunk = image + position;

    if (IsId(header, "fmt ") && format != nullptr && *format == nullptr) {
      if (chunk_size < 14) return Refuse("★DSParseWave : SOUND format Error !!\n");
      if (position + kPcmFormatBytes > available)
        return Refuse("★DSParseWave : Chunk size Error !!\n");
      *format = reinterpret_cast<const WAVEFORMATEX*>(chunk);
      if ((data == nullptr || *data != nullptr) && (size == nullptr || *size != 0)) return 1;
    } else if (IsId(header, "data") &&
               ((data != nullptr && *data == nullptr) || (size != nullptr && *size == 0))) {
      if (data != nullptr) *data = chunk;
      if (size != nullptr) *size = chunk_size;
      if (format == nullptr || *format != nullptr) return 1;
    }
    // Chunks are padded to an even length.
    position += (static_cast<std::uint64_t>(chunk_size) + 1) & ~std::uint64_t{1};
  }
  return 1;
}
