// The song's tempo map (music time to samples and back) and its meter's measure boundaries.
#include "platform/soft/music/song.h"

#include <algorithm>
#include <limits>

#include "platform/soft/mixer.h"

namespace soft::music {
namespace {

// Ticks times microseconds per quarter, divided by this, gives samples.
constexpr std::int64_t kScale = std::int64_t{kTicksPerQuarter} * 1000000 / kMixRate;
// The division has to come out even, because a truncated kScale would make every conversion drift
// from the true time.
static_assert(kScale * kMixRate == std::int64_t{kTicksPerQuarter} * 1000000);

}  // namespace

// The entry at tick 0 keeps changes_ from ever being empty, which back() here and the it - 1 steps
// in both lookups rely on.
TempoMap::TempoMap() { changes_.push_back({0, kDefaultTempo, 0}); }

void TempoMap::Set(MUSIC_TIME tick, std::int32_t microseconds_per_quarter) {
  // Changes must come in tick order, as the reader's sort delivers them; an earlier tick is
  // dropped.
  if (microseconds_per_quarter <= 0 || tick < changes_.back().tick) return;
  Change& last = changes_.back();
  if (tick == last.tick) {
    // scaled_start depends only on the tempos before this tick, so it stays valid.
    last.tempo = microseconds_per_quarter;
    return;
  }
  // The start is kept undivided, in ticks times microseconds, so rounding happens once per lookup
  // and does not build up over many tempo changes.
  const std::int64_t start = last.scaled_start + std::int64_t{tick - last.tick} * last.tempo;
  changes_.push_back({tick, microseconds_per_quarter, start});
}

std::int64_t TempoMap::SampleAt(MUSIC_TIME tick) const {
  if (tick <= 0) return 0;
  auto it = std::upper_bound(changes_.begin(), changes_.end(), tick,
                             [](MUSIC_TIME t, const Change& c) { return t < c.tick; });
  const Change& c = *(it - 1);
  return (c.scaled_start + std::int64_t{tick - c.tick} * c.tempo) / kScale;
}

MUSIC_TIME TempoMap::TickAtOrAfter(std::int64_t sample) const {
  if (sample <= 0) return 0;
  // Beyond this bound sample * kScale would overflow.
  constexpr std::int64_t kMaxSample = std::numeric_limits<std::int64_t>::max() / kScale;
  if (sample >= kMaxSample) return std::numeric_limits<MUSIC_TIME>::max();
  const std::int64_t scaled = sample * kScale;
  auto it = std::upper_bound(changes_.begin(), changes_.end(), scaled,
                             [](std::int64_t s, const Change& c) { return s < c.scaled_start; });
  const Change& c = *(it - 1);
  // Rounds up, to the first tick whose SampleAt reaches the sample: at tempo 500000, a scaled
  // distance of 1200000 is 2.4 ticks and gives 3.
  const std::int64_t ticks = c.tick + (scaled - c.scaled_start + c.tempo - 1) / c.tempo;
  return static_cast<MUSIC_TIME>(
      std::min<std::int64_t>(ticks, std::numeric_limits<MUSIC_TIME>::max()));
}

void Meter::Set(MUSIC_TIME tick, int numerator, int denominator_power) {
  // Signatures nobody could play are left out; the grid before them goes on.
  if (numerator <= 0 || denominator_power < 0 || denominator_power > 6) return;
  // For 6/8 the power is 3: an eighth is half a quarter, so the measure is three quarters long.
  const MUSIC_TIME measure = numerator * (kTicksPerQuarter * 4 >> denominator_power);
  if (!signatures_.empty() && tick < signatures_.back().tick) return;
  if (!signatures_.empty() && signatures_.back().tick == tick) {
    signatures_.back().measure = measure;
    return;
  }
  signatures_.push_back({tick, measure});
}

MUSIC_TIME Meter::NextBoundary(MUSIC_TIME tick) const {
  if (tick <= 0) return 0;
  // Until the first signature, measures are 4/4 counted from tick 0.
  Signature current{0, kTicksPerQuarter * 4};
  MUSIC_TIME next_start = std::numeric_limits<MUSIC_TIME>::max();
  for (std::size_t i = 0; i < signatures_.size(); ++i) {
    if (signatures_[i].tick > tick) {
      next_start = signatures_[i].tick;
      break;
    }
    current = signatures_[i];
  }
  const std::int64_t offset = std::int64_t{tick} - current.tick;
  // Rounds up, so a tick already on a boundary returns itself.
  const std::int64_t measures = (offset + current.measure - 1) / current.measure;
  const std::int64_t boundary = current.tick + measures * current.measure;
  // A new signature starts its own measure, cutting the old one short: with 3/4 from 0 and a
  // change at quarter 5, asking at quarter 4 gives 5, not 6.
  return static_cast<MUSIC_TIME>(std::min<std::int64_t>(boundary, next_start));
}

}  // namespace soft::music
