// Band-limited resampling: each output sample is a windowed-sinc weighted sum of the input around
// its instant. The kernel is shaped in units of the lower of the two rates, so the same table
// serves both up- and down-sampling, and it stops everything above half that rate.
#include "platform/soft/sound/resampler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/soft/mixer.h"

namespace soft {

namespace {

constexpr int kHalfWidth = 32;        // zero crossings each side, in lower-rate samples
constexpr int kTableSteps = 512;      // table entries per lower-rate sample
constexpr double kCutoff = 0.455;     // of the lower rate: the transition band ends at 0.5
constexpr double kKaiserBeta = 8.96;  // about 90 dB of stop-band attenuation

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

std::vector<float> Decode(const PcmFormat& format, const std::uint8_t* bytes, std::size_t frames) {
  const std::size_t samples = frames * static_cast<std::size_t>(format.channels);
  std::vector<float> out(samples);
  if (format.bits == 8) {
    for (std::size_t i = 0; i < samples; ++i) out[i] = (static_cast<int>(bytes[i]) - 128) / 128.0f;
  } else {
    for (std::size_t i = 0; i < samples; ++i) {
      const auto value = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      out[i] = value / 32768.0f;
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
  std::vector<float> input = Decode(format, bytes, frames);
  if (format.rate == kMixRate) return input;

  const auto out_frames =
      static_cast<std::size_t>(MixFrames(static_cast<std::int64_t>(frames), format.rate));
  std::vector<float> out(out_frames * static_cast<std::size_t>(channels));
  const KernelTable& kernel = Kernel();
  const double lower = std::min(format.rate, kMixRate);
  const double step = lower / format.rate;  // kernel units per input frame
  const double reach = kHalfWidth / step;   // input frames each side
  const double gain = step;                 // keeps the filter's DC gain at 1
  const double ratio = static_cast<double>(format.rate) / kMixRate;
  const auto last = static_cast<std::int64_t>(frames) - 1;
  for (std::size_t j = 0; j < out_frames; ++j) {
    const double centre = static_cast<double>(j) * ratio;  // in input frames
    const auto first_n =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(centre - reach)));
    const auto last_n =
        std::min<std::int64_t>(last, static_cast<std::int64_t>(std::floor(centre + reach)));
    double sum[2] = {0.0, 0.0};
    for (std::int64_t n = first_n; n <= last_n; ++n) {
      const double w = kernel.At((centre - static_cast<double>(n)) * step);
      const float* sample = &input[static_cast<std::size_t>(n) * channels];
      sum[0] += w * sample[0];
      if (channels == 2) sum[1] += w * sample[1];
    }
    float* target = &out[j * channels];
    target[0] = static_cast<float>(sum[0] * gain);
    if (channels == 2) target[1] = static_cast<float>(sum[1] * gain);
  }
  return out;
}

}  // namespace soft
