// Conversion of PCM sound data to the mixer's rate as float samples, done once when a buffer is
// filled, so that mixing is a plain sum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soft {

struct PcmFormat {
  int channels;  // 1 or 2
  int bits;      // 8 (unsigned) or 16 (signed, little-endian)
  int rate;      // frames per second
  int BlockAlign() const { return channels * bits / 8; }
};

// Frames at the mixer's rate that `source_frames` frames at `rate` last (rounded to nearest).
std::int64_t MixFrames(std::int64_t source_frames, int rate);

// Decodes `bytes` (whole frames only; a partial last frame is ignored) and resamples it to the
// mixer's rate with a Kaiser-windowed sinc filter. The result keeps the source's channel count,
// interleaved, MixFrames(frames, rate) frames long.
std::vector<float> ConvertToMixRate(const PcmFormat& format, const std::uint8_t* bytes,
                                    std::size_t size);

}  // namespace soft
