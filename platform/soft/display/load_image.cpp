// LoadImageA: bitmap files read whole into memory and decoded; the program has no resources.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host/open_file.h"
#include "platform/soft/display/bitmap_decode.h"
#include "platform/soft/display/dc.h"
#include "platform/soft/failure.h"

namespace {

// Larger than the largest bitmap this program decodes (its most pixels at 32 bits) plus headers.
constexpr long kMaxFileBytes = static_cast<long>(soft::kMaxBitmapPixels * 4) + (1L << 20);

// The whole file, or false with the reason noted.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::OpenFile(path, "rb"), &std::fclose);
  if (!file) {
    soft::NoteFailure(path + ": " + host::OpenFailure(errno));
    return false;
  }
  long size = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    soft::NoteFailure(path + ": cannot be read (not a file)");
    return false;
  }
  if (size > kMaxFileBytes) {
    soft::NoteFailure(path + ": too large for a bitmap (" + std::to_string(size) + " bytes)");
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  if (std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
    soft::NoteFailure(path + ": cannot be read");
    return false;
  }
  return true;
}

HANDLE LoadFile(const char* name) {
  const std::string path = crt::HostPath(name);
  std::vector<std::uint8_t> bytes;
  if (!ReadWhole(path, bytes)) return nullptr;
  soft::BitmapRefusal why{};
  auto decoded = soft::DecodeBitmap(bytes.data(), bytes.size(), &why);
  if (!decoded) {
    switch (why) {
      case soft::BitmapRefusal::kTooLarge:
        soft::NoteFailure(path + ": the bitmap is too large (at most " +
                          std::to_string(soft::kMaxBitmapPixels) + " pixels)");
        break;
      case soft::BitmapRefusal::kOutOfMemory:
        soft::NoteFailure(path + ": out of memory");
        break;
      case soft::BitmapRefusal::kDamaged:
        soft::NoteFailure(path + ": damaged, or not a bitmap this program reads");
        break;
    }
    return nullptr;
  }
  return soft::detail::CreateBitmapObject(decoded->width, decoded->height,
                                          std::move(decoded->pixels));
}

}  // namespace

HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int, int, UINT flags) {
  // Without LR_LOADFROMFILE the name is a resource, and the program carries none.
  if (name == nullptr || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE)) return nullptr;
  // Running out of memory takes the road of a file that cannot be read.
  try {
    return LoadFile(name);
  } catch (const std::bad_alloc&) {
    soft::NoteFailure(crt::HostPath(name) + ": out of memory");
    return nullptr;
  }
}
