// DSParseWave over any bytes. Besides staying within the bytes given (the sanitizers watch), it
// checks that whatever it hands back lies inside the image: the format's 16 PCM bytes and the
// whole data chunk, also when only some of the results are asked for.
#include <cstdint>
#include <cstdlib>

#include "platform/headless/headless.h"
#include "sound/sound.h"

namespace {

bool Inside(const std::uint8_t* image, std::size_t size, const void* at, std::uint64_t length) {
  const auto* p = static_cast<const std::uint8_t*>(at);
  return p >= image && static_cast<std::uint64_t>(p - image) + length <= size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    headless::Install();
    return true;
  }();
  (void)installed;
  headless::ClearRecords();
  if (size > 0xFFFFFFFFu) return 0;
  const auto image_size = static_cast<DWORD>(size);

  const WAVEFORMATEX* format = nullptr;
  const BYTE* pcm = nullptr;
  DWORD pcm_size = 0;
  const int result = DSParseWave(data, image_size, &format, &pcm, &pcm_size);
  if (result != 0 && result != 1) std::abort();
  if (format != nullptr && !Inside(data, size, format, 16)) std::abort();
  if (pcm != nullptr && !Inside(data, size, pcm, pcm_size)) std::abort();
  if (pcm == nullptr && pcm_size != 0) std::abort();

  const BYTE* data_only = nullptr;
  DWORD size_only = 0;
  if (DSParseWave(data, image_size, nullptr, &data_only, &size_only) > 1) std::abort();
  if (data_only != nullptr && !Inside(data, size, data_only, size_only)) std::abort();
  if (DSParseWave(data, image_size, nullptr, nullptr, nullptr) > 1) std::abort();
  return 0;
}
