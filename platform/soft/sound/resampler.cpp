// Band-limited resampling: each output sample is a windowed-sinc weighted sum of the input around
// its instant. The kernel is shaped in units of the lower of the two rates, so the same table
// serves both up- and down-sampling, and it stops everything above half that rate.
#include "platform/soft/sound/resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "platform/soft/mixer.h"

namespace soft {

namespace {

constexpr int kHalfWidth = 32;             // zero crossings each side, in lower-rate samples
constexpr int kTableSteps = 512;           // table entries per lower-rate sample
constexpr double kCutoff = 0.455;          // of the lower rate: the transition band ends at 0.5
constexpr double kKaiserBeta = 8.96;       // about 90 dB of stop-band attenuation
constexpr std::int64_t kMaxPhases = 2048;  // more than this: weights are worked out per frame

double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// The kernel sampled from 0 to kHalfWidth, with one entry past the end for interpolation.
struct KernelTable {
  std::array<float, kHalfWidth * kTableSteps + 2> values{};
  KernelTable() {
    const double pi = std::acos(-1.0);
    const double norm = BesselI0(kKaiserBeta);
    for (int i = 0; i <= kHalfWidth * kTableSteps; ++i) {
      const double x = static_cast<double>(i) / kTableSteps;
      const double arg = 2.0 * pi * kCutoff * x;
      const double sinc = i == 0 ? 1.0 : std::sin(arg) / arg;
      const double r = x / kHalfWidth;
      const double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
      values[i] = static_cast<float>(2.0 * kCutoff * sinc * window);
    }
  }
  float At(double x) const {
    const double scaled = std::fabs(x) * kTableSteps;
    const auto index = static_cast<std::size_t>(scaled);
    if (index >= kHalfWidth * kTableSteps) return 0.0f;
    const auto frac = static_cast<float>(scaled - static_cast<double>(index));
    return values[index] + (values[index + 1] - values[index]) * frac;
  }
};

const KernelTable& Kernel() {
  static const KernelTable table;
  return table;
}

// One channel of the input as floats, with `pad` silent frames on either side so that the filter
// never has to check the ends.
std::vector<float> DecodeChannel(const PcmFormat& format, const std::uint8_t* bytes,
                                 std::size_t frames, int channel, std::size_t pad) {
  std::vector<float> out(frames + 2 * pad, 0.0f);
  const std::size_t stride = static_cast<std::size_t>(format.channels);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::size_t at = i * stride + static_cast<std::size_t>(channel);
    if (format.bits == 8) {
      out[pad + i] = (static_cast<int>(bytes[at]) - 128) / 128.0f;
    } else {
      const auto value = static_cast<std::int16_t>(bytes[2 * at] | (bytes[2 * at + 1] << 8));
      out[pad + i] = value / 32768.0f;
    }
  }
  return out;
}

}  // namespace

std::int64_t MixFrames(std::int64_t source_frames, int rate) {
  return (source_frames * kMixRate + rate / 2) / rate;
}

std::vector<float> ConvertToMixRate(const PcmFormat& format, const std::uint8_t* bytes,
                                    std::size_t size) {
  const int channels = format.channels;
  const std::size_t frames = size / static_cast<std::size_t>(format.BlockAlign());
  const double lower = std::min(format.rate, kMixRate);
  const double step = lower / format.rate;  // kernel units per input frame
  const double reach = kHalfWidth / step;   // input frames each side
  const auto pad = static_cast<std::size_t>(std::ceil(reach)) + 1;
  const bool same_rate = format.rate == kMixRate;
  const std::size_t out_frames =
      static_cast<std::size_t>(MixFrames(static_cast<std::int64_t>(frames), format.rate));
  std::vector<float> out(out_frames * static_cast<std::size_t>(channels));

  // Output frame j sits at input frame j * up / down. The filter's weights repeat every `down`
  // output frames, so for the usual rates they are worked out once per phase.
  const int common = std::gcd(format.rate, kMixRate);
  const std::int64_t up = format.rate / common;
  const std::int64_t down = kMixRate / common;
  const bool precomputed = !same_rate && down <= kMaxPhases;
  const std::size_t phases = precomputed ? static_cast<std::size_t>(down) : 1;
  const std::size_t width = 2 * pad + 1;
  std::vector<float> weights(phases * width);
  std::vector<std::int64_t> first_of(phases);
  std::vector<std::size_t> count_of(phases);
  const KernelTable& kernel = Kernel();
  const auto place = [&](std::int64_t phase_frame, float* into, std::int64_t* first,
                         std::size_t* count) {
    const double centre = static_cast<double>(phase_frame) * up / down;
    *first = static_cast<std::int64_t>(std::ceil(centre - reach));
    *count = static_cast<std::size_t>(static_cast<std::int64_t>(std::floor(centre + reach)) -
                                      *first + 1);
    double x = (centre - static_cast<double>(*first)) * step;
    for (std::size_t k = 0; k < *count; ++k, x -= step) into[k] = kernel.At(x);
  };
  if (precomputed) {
    for (std::size_t r = 0; r < phases; ++r)
      place(static_cast<std::int64_t>(r), &weights[r * width], &first_of[r], &count_of[r]);
  }

  const auto gain = static_cast<float>(step);  // keeps the filter's DC gain at 1
  for (int channel = 0; channel < channels; ++channel) {
    const std::vector<float> input =
        DecodeChannel(format, bytes, frames, channel, same_rate ? 0 : pad);
    if (same_rate) {
      for (std::size_t j = 0; j < out_frames; ++j) out[j * channels + channel] = input[j];
      continue;
    }
    for (std::size_t j = 0; j < out_frames; ++j) {
      const float* w = nullptr;
      std::int64_t first = 0;
      std::size_t count = 0;
      if (precomputed) {
        const std::size_t r = j % phases;
        w = &weights[r * width];
        first = first_of[r] + static_cast<std::int64_t>(j / phases) * up;
        count = count_of[r];
      } else {
        place(static_cast<std::int64_t>(j), weights.data(), &first, &count);
        w = weights.data();
      }
      const float* source = input.data() + (first + static_cast<std::int64_t>(pad));
      float sum = 0.0f;
      for (std::size_t k = 0; k < count; ++k) sum += w[k] * source[k];
      out[j * channels + channel] = sum * gain;
    }
  }
  return out;
}

}  // namespace soft
