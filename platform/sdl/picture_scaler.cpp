// The software presenter's drawing: palette, whole-multiple upscale and bilinear smoothing in one
// pass over rows, with SSE2 and AVX2 paths beside the plain one.
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform::sdl {
namespace {

// Two channels at a time in one word: red and blue in the even bytes, green in byte 1. Each
// product stays below 2^16 in its lane, so nothing carries across.
inline std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t rb =
      (((p & 0xFF00FFu) * keep + (q & 0xFF00FFu) * weight + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t g =
      (((p & 0xFF00u) * keep + (q & 0xFF00u) * weight + 0x8000u) >> 8) & 0xFF00u;
  return rb | g;
}

// Eight pixels per load of the picture: the table look-ups are the whole cost.
void LookUpPlain(const std::uint8_t* src, const std::uint32_t* lut, std::uint32_t* out,
                 std::size_t count) {
  std::size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, src + x, 8);
    for (int n = 0; n < 8; ++n) out[x + n] = lut[(eight >> (8 * n)) & 0xFF];
  }
  for (; x < count; ++x) out[x] = lut[src[x]];
}

}  // namespace

std::vector<Tap> ComputeTaps(int source, int whole, int dest) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(dest, 0)));
  if (source <= 0 || whole <= 0 || dest <= 0) return taps;
  const std::int64_t size = std::int64_t{source} * whole;  // the whole-multiple image
  for (int i = 0; i < dest; ++i) {
    // The centre of output pixel i in the whole image, minus half a pixel, to the nearest 1/256
    // (rounded, not cut: so Mesa's llvmpipe draws the same picture to the bit).
    const std::int64_t numerator = ((2 * std::int64_t{i} + 1) * size - dest) * 256;
    std::int64_t at = numerator < 0 ? 0 : (numerator + dest) / (2 * std::int64_t{dest});
    std::int64_t x0 = at >> 8;
    int fraction = static_cast<int>(at & 255);
    if (x0 >= size - 1) {
      x0 = size - 1;
      fraction = 0;
    }
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.index = static_cast<int>(x0 / whole);
    // Both samples inside one enlarged pixel: nothing to mix.
    tap.weight = (x0 + 1) / whole != x0 / whole ? fraction : 0;
  }
  return taps;
}

std::vector<std::int16_t> WeightLanes(const std::vector<Tap>& taps) {
  std::vector<std::int16_t> lanes(taps.size() * 8);
  for (std::size_t i = 0; i < taps.size(); ++i) {
    std::fill_n(&lanes[i * 8], 4, static_cast<std::int16_t>(256 - taps[i].weight));
    std::fill_n(&lanes[i * 8 + 4], 4, static_cast<std::int16_t>(taps[i].weight));
  }
  return lanes;
}

void FilterRowPlain(const std::uint32_t* source, const Tap* taps, std::uint32_t* out,
                    std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Tap tap = taps[i];
    out[i] = Lerp(source[tap.index], source[tap.index + 1], static_cast<std::uint32_t>(tap.weight));
  }
}

void BlendRowsPlain(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* out,
                    std::size_t pixels) {
  const auto w = static_cast<std::uint32_t>(weight);
  for (std::size_t i = 0; i < pixels; ++i) out[i] = Lerp(a[i], b[i], w);
}

#if defined(__SSE2__)
namespace {

// The two neighbours of one tap times their weights, in 16-bit lanes: [p * keep, q * weight].
inline __m128i Weighted(const std::uint32_t* source, Tap tap, const std::int16_t* lanes) {
  const __m128i pair = _mm_unpacklo_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + tap.index)), _mm_setzero_si128());
  return _mm_mullo_epi16(pair, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes)));
}

// Two taps' results in 16-bit lanes, rounded and scaled back.
inline __m128i TwoTaps(const std::uint32_t* source, const Tap* taps, const std::int16_t* lanes) {
  const __m128i a = Weighted(source, taps[0], lanes), b = Weighted(source, taps[1], lanes + 8);
  const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

void FilterRowSse2(const std::uint32_t* source, const Tap* taps, const std::int16_t* lanes,
                   std::uint32_t* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i four = _mm_packus_epi16(TwoTaps(source, taps + i, lanes + i * 8),
                                          TwoTaps(source, taps + i + 2, lanes + i * 8 + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
  }
  FilterRowPlain(source, taps + i, out + i, count - i);
}

void BlendRowsSse2(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* out,
                   std::size_t pixels) {
  const __m128i wb = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i half = _mm_set1_epi16(128);
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  // Four pixels, sixteen channels, in 16-bit lanes: a * (256 - w) + b * w + 128 stays below 2^16.
  for (; i + 4 <= pixels; i += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  BlendRowsPlain(a + i, b + i, weight, out + i, pixels - i);
}

#if defined(__x86_64__)
// Eight pixels at a time where the processor has AVX2 (chosen when running), each channel in a
// 16-bit lane of its own: blue and red in the even bytes' lanes, green (and the unused top byte)
// in the odd ones. (p * (256 - w) + q * w + 128) / 256 is p + ((q - p) * w + 128) / 256 rounded
// down, which is one rounding multiply by w * 128 (below 2^15): the plain form to the bit.
// `w128`: each pixel's w * 128 in both halves of its 32-bit lane.
__attribute__((target("avx2"))) inline __m256i Mix8(__m256i p, __m256i q, __m256i w128) {
  const __m256i even = _mm256_set1_epi16(0xFF);
  const __m256i p_even = _mm256_and_si256(p, even), q_even = _mm256_and_si256(q, even);
  const __m256i p_odd = _mm256_srli_epi16(p, 8), q_odd = _mm256_srli_epi16(q, 8);
  const __m256i mixed_even =
      _mm256_add_epi16(p_even, _mm256_mulhrs_epi16(_mm256_sub_epi16(q_even, p_even), w128));
  const __m256i mixed_odd =
      _mm256_add_epi16(p_odd, _mm256_mulhrs_epi16(_mm256_sub_epi16(q_odd, p_odd), w128));
  return _mm256_or_si256(mixed_even, _mm256_slli_epi16(mixed_odd, 8));
}

// Four taps' neighbours, [p0 q0 p1 q1] and [p2 q2 p3 q3], split into [p0..p3] and [q0..q3].
__attribute__((target("avx2"))) inline void Neighbours4(const std::uint32_t* source,
                                                        const Tap* taps, __m128i& p, __m128i& q) {
  auto pair = [&](int n) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + taps[n].index));
  };
  const __m128 first = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
  const __m128 second = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
  p = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
  q = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
}

__attribute__((target("avx2"))) void FilterRowAvx2(const std::uint32_t* source, const Tap* taps,
                                                   const std::int16_t*, std::uint32_t* out,
                                                   std::size_t count) {
  static_assert(sizeof(Tap) == 8, "taps are read as pairs of 32-bit words");
  const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i one = _mm256_set1_epi32(1), six = _mm256_set1_epi32(6);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    // Four taps' indices in the low half, their weights in the high one.
    const __m256i t0 = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps + i)), split);
    const __m256i t1 = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps + i + 4)), split);
    __m256i weight = _mm256_permute2x128_si256(t0, t1, 0x31);
    weight = _mm256_or_si256(_mm256_slli_epi32(weight, 7), _mm256_slli_epi32(weight, 23));
    __m256i p, q;
    // Enlarging, eight taps read at most eight neighbouring pixels: one load of the eight that end
    // at the last tap's second pixel (all within the row), and the pairs picked from it. Else the
    // pairs one by one: AVX2's gathers are slower than that on many processors.
    const int start = taps[i + 7].index - 6;
    const __m256i at =
        _mm256_sub_epi32(_mm256_permute2x128_si256(t0, t1, 0x20), _mm256_set1_epi32(start));
    if (start >= 0 &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(at, six), at)) == -1) {
      const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + start));
      p = _mm256_permutevar8x32_epi32(window, at);
      q = _mm256_permutevar8x32_epi32(window, _mm256_add_epi32(at, one));
    } else {
      __m128i p_low, q_low, p_high, q_high;
      Neighbours4(source, taps + i, p_low, q_low);
      Neighbours4(source, taps + i + 4, p_high, q_high);
      p = _mm256_inserti128_si256(_mm256_castsi128_si256(p_low), p_high, 1);
      q = _mm256_inserti128_si256(_mm256_castsi128_si256(q_low), q_high, 1);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Mix8(p, q, weight));
  }
  FilterRowPlain(source, taps + i, out + i, count - i);
}

__attribute__((target("avx2"))) void FilterGroupsAvx2(const std::uint32_t* source,
                                                      const TapGroup* groups, std::size_t count,
                                                      const Tap* taps, std::uint32_t* out) {
  const __m256i one = _mm256_set1_epi32(1);
  for (std::size_t g = 0; g < count; ++g, out += 8, taps += 8) {
    const TapGroup& group = groups[g];
    if (group.start < 0) {
      FilterRowAvx2(source, taps, nullptr, out, 8);
      continue;
    }
    const __m256i window =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + group.start));
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.at));
    const __m256i p = _mm256_permutevar8x32_epi32(window, at);
    const __m256i q = _mm256_permutevar8x32_epi32(window, _mm256_add_epi32(at, one));
    const __m256i w128 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.w128));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Mix8(p, q, w128));
  }
}

__attribute__((target("avx2"))) void BlendRowsAvx2(const std::uint32_t* a, const std::uint32_t* b,
                                                   int weight, std::uint32_t* out,
                                                   std::size_t pixels) {
  const __m256i w128 = _mm256_set1_epi16(static_cast<short>(weight * 128));
  std::size_t i = 0;
  for (; i + 8 <= pixels; i += 8) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Mix8(va, vb, w128));
  }
  BlendRowsPlain(a + i, b + i, weight, out + i, pixels - i);
}

// Eight indices widened to 32 bits and looked up in one gather: here the gather beats eight
// loads, which each need their index taken out of the word first.
__attribute__((target("avx2"))) void LookUpAvx2(const std::uint8_t* src, const std::uint32_t* lut,
                                                std::uint32_t* out, std::size_t count) {
  std::size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i at =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_i32gather_epi32(reinterpret_cast<const int*>(lut), at, 4));
  }
  LookUpPlain(src + x, lut, out + x, count - x);
}

// Where the processor has AVX-512 (F, BW and VBMI): Mix8 sixteen pixels a vector. The two stay
// separate copies, as the intrinsics of each width are their own functions.
__attribute__((target("avx512f,avx512bw"))) inline __m512i Mix16(__m512i p, __m512i q,
                                                                 __m512i w128) {
  const __m512i even = _mm512_set1_epi16(0xFF);
  const __m512i p_even = _mm512_and_si512(p, even), q_even = _mm512_and_si512(q, even);
  const __m512i p_odd = _mm512_srli_epi16(p, 8), q_odd = _mm512_srli_epi16(q, 8);
  const __m512i mixed_even =
      _mm512_add_epi16(p_even, _mm512_mulhrs_epi16(_mm512_sub_epi16(q_even, p_even), w128));
  const __m512i mixed_odd =
      _mm512_add_epi16(p_odd, _mm512_mulhrs_epi16(_mm512_sub_epi16(q_odd, p_odd), w128));
  return _mm512_or_si512(mixed_even, _mm512_slli_epi16(mixed_odd, 8));
}

// The first `n` (below 16) pixels of a blend, touching nothing past them.
__attribute__((target("avx512f,avx512bw"))) inline void MixMasked16(const std::uint32_t* a,
                                                                    const std::uint32_t* b,
                                                                    __m512i w128,
                                                                    std::uint32_t* out,
                                                                    std::size_t n) {
  const auto mask = static_cast<__mmask16>((1u << n) - 1);
  _mm512_mask_storeu_epi32(
      out, mask, Mix16(_mm512_maskz_loadu_epi32(mask, a), _mm512_maskz_loadu_epi32(mask, b), w128));
}

// The mixed rows go straight to the output with streaming stores: they are not read again, and
// a whole cache line written at once need not be fetched first. The ragged ends take masked
// stores. Draw fences the streamed stores before it returns.
__attribute__((target("avx512f,avx512bw"))) void BlendRowsAvx512(const std::uint32_t* a,
                                                                 const std::uint32_t* b, int weight,
                                                                 std::uint32_t* out,
                                                                 std::size_t pixels) {
  const __m512i w128 = _mm512_set1_epi16(static_cast<short>(weight * 128));
  std::size_t i = 0;
  // Up to the first 64-byte boundary of the output (rows are at least 4-byte aligned).
  const std::size_t misaligned = (reinterpret_cast<std::uintptr_t>(out) & 63) / 4;
  if (misaligned != 0) {
    i = std::min(pixels, 16 - misaligned);
    MixMasked16(a, b, w128, out, i);
  }
  for (; i + 16 <= pixels; i += 16)
    _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i),
                        Mix16(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i), w128));
  if (i < pixels) MixMasked16(a + i, b + i, w128, out + i, pixels - i);
}

// The palette split into its blue, green and red bytes, 256 each: VBMI's two-table byte
// permutes look up 64 pixels' channels at once, where a gather takes eight 32-bit entries.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void LookUpAvx512(
    const std::uint8_t* src, const std::uint8_t (*planes)[256], const std::uint32_t* lut,
    std::uint32_t* out, std::size_t count) {
  __m512i table[3][4];
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) table[c][k] = _mm512_loadu_si512(planes[c] + 64 * k);
  const __m512i zero = _mm512_setzero_si512();
  // After the byte and word interleaves, each 128-bit lane k of the four vectors holds pixels
  // 16k..16k+15 in four pieces; these put the pieces back in pixel order.
  const __m512i pair_low = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
  const __m512i pair_high = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
  const __m512i halves_low = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const __m512i halves_high = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  std::size_t x = 0;
  for (; x + 64 <= count; x += 64) {
    const __m512i index = _mm512_loadu_si512(src + x);
    const __mmask64 upper_half = _mm512_movepi8_mask(index);  // entries 128 to 255
    __m512i channel[3];
    for (int c = 0; c < 3; ++c) {
      const __m512i low = _mm512_permutex2var_epi8(table[c][0], index, table[c][1]);
      const __m512i high = _mm512_permutex2var_epi8(table[c][2], index, table[c][3]);
      channel[c] = _mm512_mask_blend_epi8(upper_half, low, high);
    }
    const __m512i bg_low = _mm512_unpacklo_epi8(channel[0], channel[1]);
    const __m512i bg_high = _mm512_unpackhi_epi8(channel[0], channel[1]);
    const __m512i r_low = _mm512_unpacklo_epi8(channel[2], zero);
    const __m512i r_high = _mm512_unpackhi_epi8(channel[2], zero);
    const __m512i p0 = _mm512_unpacklo_epi16(bg_low, r_low),
                  p1 = _mm512_unpackhi_epi16(bg_low, r_low);
    const __m512i p2 = _mm512_unpacklo_epi16(bg_high, r_high);
    const __m512i p3 = _mm512_unpackhi_epi16(bg_high, r_high);
    const __m512i a01 = _mm512_permutex2var_epi64(p0, pair_low, p1);
    const __m512i a23 = _mm512_permutex2var_epi64(p2, pair_low, p3);
    const __m512i b01 = _mm512_permutex2var_epi64(p0, pair_high, p1);
    const __m512i b23 = _mm512_permutex2var_epi64(p2, pair_high, p3);
    _mm512_storeu_si512(out + x, _mm512_permutex2var_epi64(a01, halves_low, a23));
    _mm512_storeu_si512(out + x + 16, _mm512_permutex2var_epi64(a01, halves_high, a23));
    _mm512_storeu_si512(out + x + 32, _mm512_permutex2var_epi64(b01, halves_low, b23));
    _mm512_storeu_si512(out + x + 48, _mm512_permutex2var_epi64(b01, halves_high, b23));
  }
  LookUpAvx2(src + x, lut, out + x, count - x);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
bool HasAvx512() {
  static const bool has = HasAvx2() && __builtin_cpu_supports("avx512f") &&
                          __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}
#else
bool HasAvx2() { return false; }
#endif

void LookUp(const std::uint8_t* src, const std::uint32_t* lut, const std::uint8_t (*planes)[256],
            std::uint32_t* out, std::size_t count) {
#if defined(__x86_64__)
  if (HasAvx512()) return LookUpAvx512(src, planes, lut, out, count);
  if (HasAvx2()) return LookUpAvx2(src, lut, out, count);
#endif
  LookUpPlain(src, lut, out, count);
}

}  // namespace

void FilterRow(const std::uint32_t* source, const Tap* taps, const std::int16_t* lanes,
               std::uint32_t* out, std::size_t count) {
#if defined(__x86_64__)
  if (HasAvx2()) return FilterRowAvx2(source, taps, lanes, out, count);
#endif
  FilterRowSse2(source, taps, lanes, out, count);
}

void BlendRows(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* out,
               std::size_t pixels) {
#if defined(__x86_64__)
  if (HasAvx512()) return BlendRowsAvx512(a, b, weight, out, pixels);
  if (HasAvx2()) return BlendRowsAvx2(a, b, weight, out, pixels);
#endif
  BlendRowsSse2(a, b, weight, out, pixels);
}

std::vector<TapGroup> GroupTaps(const std::vector<Tap>& taps) {
  std::vector<TapGroup> groups;
  if (!HasAvx2()) return groups;
  groups.resize(taps.size() / 8);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Tap* eight = &taps[g * 8];
    TapGroup& group = groups[g];
    // The eight pixels end at the last tap's second one, so that none lies past the row.
    group.start = eight[7].index - 6;
    for (int n = 0; n < 8; ++n) {
      group.at[n] = eight[n].index - group.start;
      group.w128[n] = eight[n].weight * 128 * 0x10001;
      if (group.at[n] < 0 || group.at[n] > 6) group.start = -1;
    }
    if (group.start < 0) std::fill_n(group.at, 8, 0);
  }
  return groups;
}

void FilterRowGrouped(const std::uint32_t* source, const std::vector<TapGroup>& groups,
                      const std::vector<Tap>& taps, std::uint32_t* out) {
  std::size_t done = 0;
#if defined(__x86_64__)
  if (HasAvx2()) {
    FilterGroupsAvx2(source, groups.data(), groups.size(), taps.data(), out);
    done = groups.size() * 8;
  }
#endif
  FilterRowPlain(source, taps.data() + done, out + done, taps.size() - done);
}

std::vector<RowKernels> AvailableRowKernels() {
  std::vector<RowKernels> kernels{{"sse2", &FilterRowSse2, &BlendRowsSse2}};
#if defined(__x86_64__)
  if (HasAvx2()) kernels.push_back({"avx2", &FilterRowAvx2, &BlendRowsAvx2});
  if (HasAvx512()) kernels.push_back({"avx512", nullptr, &BlendRowsAvx512});
#endif
  return kernels;
}
#else
namespace {
void LookUp(const std::uint8_t* src, const std::uint32_t* lut, const std::uint8_t (*)[256],
            std::uint32_t* out, std::size_t count) {
  LookUpPlain(src, lut, out, count);
}
}  // namespace

void FilterRow(const std::uint32_t* source, const Tap* taps, const std::int16_t*,
               std::uint32_t* out, std::size_t count) {
  FilterRowPlain(source, taps, out, count);
}

void BlendRows(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* out,
               std::size_t pixels) {
  BlendRowsPlain(a, b, weight, out, pixels);
}

std::vector<TapGroup> GroupTaps(const std::vector<Tap>&) { return {}; }

void FilterRowGrouped(const std::uint32_t* source, const std::vector<TapGroup>&,
                      const std::vector<Tap>& taps, std::uint32_t* out) {
  FilterRowPlain(source, taps.data(), out, taps.size());
}

std::vector<RowKernels> AvailableRowKernels() { return {}; }
#endif

void PictureScaler::FindChangedRows(const Picture& picture, bool comparable) {
  const auto width = static_cast<std::size_t>(picture.width);
  const auto height = static_cast<std::size_t>(picture.height);
  comparable = comparable && last_pixels_.size() == width * height &&
               std::equal(lut_, lut_ + 256, last_lut_);
  last_pixels_.resize(width * height);
  changed_.assign(height, 1);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
    std::uint8_t* last = &last_pixels_[y * width];
    if (comparable && std::memcmp(row, last, width) == 0) {
      changed_[y] = 0;
      continue;
    }
    std::memcpy(last, row, width);
  }
  std::copy(lut_, lut_ + 256, last_lut_);
}

void PictureScaler::MarkDrawn(int y) {
  if (!drawn_.empty() && drawn_.back().y + drawn_.back().h == y) {
    ++drawn_.back().h;
  } else {
    drawn_.push_back({y, 1});
  }
}

void PictureScaler::Draw(const Picture& picture, const Layout& layout, std::uint32_t* out,
                         int out_w, int out_h, std::size_t out_pitch, bool borders, bool kept) {
  const Rect& d = layout.dest;
  drawn_.clear();
  if (picture.pixels == nullptr || picture.palette == nullptr || out == nullptr ||
      picture.width <= 0 || picture.height <= 0 || picture.pitch < picture.width ||
      layout.whole_scale <= 0 || d.w <= 0 || d.h <= 0 || d.x < 0 || d.y < 0 || d.x + d.w > out_w ||
      d.y + d.h > out_h || out_pitch < static_cast<std::size_t>(out_w)) {
    has_last_ = false;
    return;
  }
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = picture.palette[i];
    lut_[i] = (std::uint32_t{e.peRed} << 16) | (std::uint32_t{e.peGreen} << 8) | e.peBlue;
    lut_planes_[0][i] = e.peBlue;
    lut_planes_[1][i] = e.peGreen;
    lut_planes_[2][i] = e.peRed;
  }
  if (borders) {
    for (int y = 0; y < out_h; ++y) {
      std::uint32_t* row = out + static_cast<std::size_t>(y) * out_pitch;
      if (y < d.y || y >= d.y + d.h) {
        std::fill(row, row + out_w, 0u);
        continue;
      }
      std::fill(row, row + d.x, 0u);
      std::fill(row + d.x + d.w, row + out_w, 0u);
    }
  }
  const int scale = layout.whole_scale;
  // What is in `out` is only worth keeping where it was drawn the same way.
  const bool same_output = kept && has_last_ && out == last_out_ && out_w == last_out_w_ &&
                           out_h == last_out_h_ && out_pitch == last_out_pitch_ &&
                           d.x == last_dest_.x && d.y == last_dest_.y && d.w == last_dest_.w &&
                           d.h == last_dest_.h && scale == last_scale_;
  FindChangedRows(picture, same_output);
  has_last_ = true;
  last_out_ = out;
  last_out_w_ = out_w;
  last_out_h_ = out_h;
  last_out_pitch_ = out_pitch;
  last_dest_ = d;
  last_scale_ = scale;
  std::uint32_t* origin = out + static_cast<std::size_t>(d.y) * out_pitch + d.x;
  if (d.w == picture.width * scale && d.h == picture.height * scale) {
    DrawWhole(picture, scale, origin, out_pitch);
  } else {
    DrawSmooth(picture, layout, origin, out_pitch);
  }
  for (RowBand& band : drawn_) band.y += d.y;
}

void PictureScaler::DrawWhole(const Picture& picture, int scale, std::uint32_t* out,
                              std::size_t out_pitch) {
  const auto width = static_cast<std::size_t>(picture.width) * scale;
  for (int y = 0; y < picture.height; ++y) {
    if (!changed_[static_cast<std::size_t>(y)]) continue;
    for (int r = 0; r < scale; ++r) MarkDrawn(y * scale + r);
    const std::uint8_t* src = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
    std::uint32_t* first = out + static_cast<std::size_t>(y) * scale * out_pitch;
    // The look-up and the widening in one pass, then the row repeated.
    if (scale == 1) {
      for (int x = 0; x < picture.width; ++x) first[x] = lut_[src[x]];
    } else if (scale == 2) {
      for (int x = 0; x < picture.width; ++x) first[2 * x] = first[2 * x + 1] = lut_[src[x]];
    } else {
      std::uint32_t* o = first;
      for (int x = 0; x < picture.width; ++x, o += scale) std::fill(o, o + scale, lut_[src[x]]);
    }
    for (int r = 1; r < scale; ++r)
      std::memcpy(first + r * out_pitch, first, width * sizeof(std::uint32_t));
  }
}

const std::uint32_t* PictureScaler::FilteredRow(const Picture& picture, int row,
                                                std::uint32_t* dest, std::size_t dest_pitch) {
  const int slot = row & 1;
  if (filtered_row_[slot] == row) return filtered_at_[slot];
  const int home = unmixed_row_[static_cast<std::size_t>(row)];
  std::uint32_t* out =
      home >= 0 ? dest + static_cast<std::size_t>(home) * dest_pitch : filtered_[slot].data();
  const std::uint8_t* src = picture.pixels + static_cast<std::ptrdiff_t>(row) * picture.pitch;
  // Through the palette first, so that each tap reads its two neighbours with one load.
  std::uint32_t* rgb = source_row_.data();
  const auto width = static_cast<std::size_t>(picture.width);
  LookUp(src, lut_, lut_planes_, rgb, width);
  rgb[width] = rgb[width - 1];
  if (column_groups_.empty()) {
    FilterRow(source_row_.data(), columns_.data(), column_lanes_.data(), out, columns_.size());
  } else {
    FilterRowGrouped(source_row_.data(), column_groups_, columns_, out);
  }
  filtered_row_[slot] = row;
  filtered_at_[slot] = out;
  return out;
}

void PictureScaler::DrawSmooth(const Picture& picture, const Layout& layout, std::uint32_t* out,
                               std::size_t out_pitch) {
  const Rect& d = layout.dest;
  const int key[4] = {picture.width, picture.height, d.w, d.h};
  if (!std::equal(key, key + 4, taps_for_) || taps_scale_ != layout.whole_scale) {
    std::copy(key, key + 4, taps_for_);
    taps_scale_ = layout.whole_scale;
    columns_ = ComputeTaps(picture.width, layout.whole_scale, d.w);
    rows_ = ComputeTaps(picture.height, layout.whole_scale, d.h);
    column_lanes_ = WeightLanes(columns_);
    column_groups_ = GroupTaps(columns_);
    for (auto& buffer : filtered_) buffer.assign(static_cast<std::size_t>(d.w), 0);
    source_row_.assign(static_cast<std::size_t>(picture.width) + 1, 0);
    unmixed_row_.assign(static_cast<std::size_t>(picture.height), -1);
    for (int y = d.h - 1; y >= 0; --y) {
      const Tap tap = rows_[static_cast<std::size_t>(y)];
      if (tap.weight == 0) unmixed_row_[static_cast<std::size_t>(tap.index)] = y;
    }
  }
  filtered_row_[0] = filtered_row_[1] = -1;  // a new picture
  const auto width = static_cast<std::size_t>(d.w);
  for (int y = 0; y < d.h; ++y) {
    const Tap tap = rows_[static_cast<std::size_t>(y)];
    const auto index = static_cast<std::size_t>(tap.index);
    // A row that shows only unchanged picture rows is already there. (Making an unchanged row for
    // a changed neighbour writes its own unmixed row again, with what it held.)
    if (!changed_[index] && (tap.weight == 0 || !changed_[index + 1])) continue;
    MarkDrawn(y);
    std::uint32_t* dst = out + static_cast<std::size_t>(y) * out_pitch;
    // An unmixed row was made in place (here, or in an earlier row showing the same); a mixed one
    // reads its two rows from wherever they were made.
    const std::uint32_t* upper = FilteredRow(picture, tap.index, out, out_pitch);
    if (tap.weight == 0) {
      if (upper != dst) std::memcpy(dst, upper, width * sizeof(std::uint32_t));
      continue;
    }
    BlendRows(upper, FilteredRow(picture, tap.index + 1, out, out_pitch), tap.weight, dst, width);
  }
#if defined(__SSE2__)
  _mm_sfence();  // the streamed rows, before the picture is handed on
#endif
}

}  // namespace platform::sdl
