// The four sound effects synthesised as 16-bit mono samples.
#include "waves.h"

#include <algorithm>
#include <cmath>

#include "rng.h"

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kPeak = 0.7079;  // -3 dBFS

using Signal = std::vector<double>;

Signal Silence(double seconds) {
  return Signal(static_cast<size_t>(std::lround(seconds * kWaveRate)), 0.0);
}

// State-variable filter, band-pass output, with a cutoff that may change every sample.
class BandPass {
 public:
  double Run(double in, double cutoff_hz, double q) {
    double f = 2 * std::sin(3.14159265358979 * std::min(cutoff_hz, kWaveRate / 6.0) / kWaveRate);
    low_ += f * band_;
    double high = in - low_ - band_ / q;
    band_ += f * high;
    return band_;
  }

 private:
  double low_ = 0, band_ = 0;
};

// Scales to the peak level, then fades the ends so neither edge clicks.
std::vector<int16_t> Finish(Signal s, double fade_in_s, double fade_out_s) {
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::abs(v));
  const double gain = peak > 0 ? kPeak / peak : 0;
  const size_t n = s.size();
  const size_t fin = static_cast<size_t>(fade_in_s * kWaveRate),
               fout = static_cast<size_t>(fade_out_s * kWaveRate);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    double v = s[i] * gain;
    if (i < fin) v *= 0.5 - 0.5 * std::cos(3.14159265358979 * i / fin);
    if (i + fout >= n) v *= 0.5 - 0.5 * std::cos(3.14159265358979 * (n - 1 - i) / fout);
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
  }
  return out;
}

}  // namespace

std::vector<int16_t> MakeBomb() {
  // Launch: a burst of air whose band sweeps upward, over a short falling thump.
  Signal s = Silence(0.40);
  Rng rng(0xB0B0);
  BandPass bp1, bp2;
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kWaveRate;
    double noise = rng.Range(-1, 1);
    double cutoff = 300 + 3200 * std::pow(t / 0.40, 0.7);
    double air = bp1.Run(noise, cutoff, 1.6) * 0.8 + bp2.Run(noise, cutoff * 1.9, 2.5) * 0.4;
    double env = std::min(1.0, t / 0.03) * std::exp(-t * 6.5);
    double f = 190 * std::exp(-t * 9) + 50;
    phase += kTau * f / kWaveRate;
    double thump = std::sin(phase) * std::exp(-t * 22) * 0.9;
    s[i] = air * env * 1.4 + thump;
  }
  return Finish(s, 0.003, 0.02);
}

std::vector<int16_t> MakeHit() {
  // Impact: a sharp noise crack and a knocked tone that drops fast.
  Signal s = Silence(0.25);
  Rng rng(0x417);
  BandPass bp;
  double phase = 0, phase2 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kWaveRate;
    double crack = bp.Run(rng.Range(-1, 1), 3500, 0.9) * std::exp(-t * 45);
    double f = 220 + 680 * std::exp(-t * 30);
    phase += kTau * f / kWaveRate;
    phase2 += kTau * f * 1.51 / kWaveRate;
    double tone = (std::sin(phase) + 0.35 * std::sin(phase2)) * std::exp(-t * 16);
    double body = std::tanh(2.5 * tone) * 0.6;
    s[i] = crack * 1.6 + body;
  }
  return Finish(s, 0.002, 0.03);
}

std::vector<int16_t> MakeHitJ() {
  // Defeat: a buzzing, detuned pair that falls through two octaves and breaks up into noise.
  Signal s = Silence(0.80);
  Rng rng(0xDEAD);
  BandPass bp;
  double p1 = 0, p2 = 0, lfo = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kWaveRate;
    double f = 660 * std::pow(0.5, t * 2.9);  // about three octaves down over the sound
    lfo += kTau * 11 / kWaveRate;
    double fm = f * (1 + 0.04 * std::sin(lfo));
    p1 += kTau * fm / kWaveRate;
    p2 += kTau * fm * 1.012 / kWaveRate;
    auto saw = [](double ph) { return 2 * (ph / kTau - std::floor(ph / kTau + 0.5)); };
    double buzz = saw(p1) + saw(p2);
    double grit = bp.Run(rng.Range(-1, 1), 900 + 2000 * (1 - t), 1.2) * (0.3 + t * 0.8);
    double env = std::min(1.0, t / 0.01) * (t < 0.5 ? 1.0 : std::exp(-(t - 0.5) * 7));
    s[i] = std::tanh(1.8 * (buzz * 0.5 + grit)) * env;
  }
  return Finish(s, 0.003, 0.04);
}

std::vector<int16_t> MakeOk() {
  // Confirmation: two bell tones a fifth apart, the second a little after the first.
  Signal s = Silence(0.30);
  struct Bell {
    double start, freq;
  };
  const Bell bells[] = {{0.0, 1318.5}, {0.07, 1975.5}};  // E6, B6
  for (const Bell& b : bells) {
    for (size_t i = static_cast<size_t>(b.start * kWaveRate); i < s.size(); ++i) {
      double t = static_cast<double>(i) / kWaveRate - b.start;
      double env = std::min(1.0, t / 0.004) * std::exp(-t * 14);
      double v = std::sin(kTau * b.freq * t) +
                 0.35 * std::sin(kTau * b.freq * 2.0 * t) * std::exp(-t * 20) +
                 0.18 * std::sin(kTau * b.freq * 3.01 * t) * std::exp(-t * 30);
      s[i] += v * env * (b.start > 0 ? 0.85 : 1.0);
    }
  }
  return Finish(s, 0.002, 0.03);
}

}  // namespace assetgen
