// LoadImageA: bitmap files read whole into memory and decoded; the program has no resources.
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/soft/display/bitmap_decode.h"
#include "platform/soft/display/dc.h"

namespace {

// Larger than the largest bitmap this program decodes (16384 x 16384 at 32 bits) plus headers.
constexpr long kMaxFileBytes = (16384L * 16384L * 4L) + (1L << 20);

bool ReadWhole(const char* name, std::vector<std::uint8_t>& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(crt::HostPath(name).c_str(), "rb"), &std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size < 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  out.resize(static_cast<std::size_t>(size));
  return std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

}  // namespace

HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int, int, UINT flags) {
  // Without LR_LOADFROMFILE the name is a resource, and the program carries none.
  if (name == nullptr || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE)) return nullptr;
  std::vector<std::uint8_t> bytes;
  if (!ReadWhole(name, bytes)) return nullptr;
  auto decoded = soft::DecodeBitmap(bytes.data(), bytes.size());
  if (!decoded) return nullptr;
  return soft::detail::CreateBitmapObject(decoded->width, decoded->height,
                                          std::move(decoded->pixels));
}
