// The composers on AVX2, chosen at run time: sample coordinates, the light map's cone and fields
// sixteen texels at a time.
#include "base/x86_vectors.h"
#include "effects/compose_lights.h"

#if QUORVANE_VECTOR_FORMS
namespace compose {
namespace {

constexpr int laneCount = 16;

// Sixteen texels' sample coordinates U and V in 16-bit lanes: exact where
// both lie in 0..255, and outside 0..255 (saturated, perhaps) where either
// does not.
struct Samples {
  __m256i u, v;
};

// Narrow lights: the coordinates summed in 16-bit lanes (see isNarrow).
QUORVANE_AVX2 inline Samples sampleNarrow(__m256i column, __m256i rowV, __m256i slopeX16,
                                          __m256i slopeY16) {
  return {_mm256_adds_epi16(column, slopeX16), _mm256_adds_epi16(rowV, slopeY16)};
}

// Lights of any position: eight texels in 32-bit lanes, where no sum can
// overflow, then narrowed by the signed saturating pack, which keeps 0..255
// and leaves any other value outside it; the packs work per 128-bit half: the
// permute puts them in order.
QUORVANE_AVX2 inline Samples sampleWide(std::int32_t column, std::int32_t row, __m256i slopeX16,
                                        __m256i slopeY16) {
  const __m256i laneOffsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i columnLow = _mm256_add_epi32(_mm256_set1_epi32(column), laneOffsets);
  const __m256i columnHigh = _mm256_add_epi32(columnLow, _mm256_set1_epi32(8));
  const __m256i rowV = _mm256_set1_epi32(row);
  const auto widen = [&](__m256i x, int half) QUORVANE_AVX2 {
    return _mm256_cvtepi16_epi32(half == 0 ? _mm256_castsi256_si128(x)
                                           : _mm256_extracti128_si256(x, 1));
  };
  __m256i u[2], v[2];
  for (int h = 0; h < 2; ++h) {
    u[h] = _mm256_add_epi32(h == 0 ? columnLow : columnHigh, widen(slopeX16, h));
    v[h] = _mm256_add_epi32(rowV, widen(slopeY16, h));
  }
  const auto narrow = [&](const __m256i(&x)[2]) QUORVANE_AVX2 {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(x[0], x[1]), 0xD8);
  };
  return {narrow(u), narrow(v)};
}

// The light map's intensities at sixteen samples, computed (see coneIntensity):
// 128 - U and 128 - V interleaved, so that one multiply-add of a register with
// itself gives r² of four texels of each half in 32-bit lanes, texels 0-3 and
// 8-11 from the low words, 4-7 and 12-15 from the high ones, which the pack
// puts back in order. 4r² - 1 is computed exactly in single precision (below
// 2^24), the square root truncated is isqrt, at most 362, and 255 less it,
// stopped at 0, is the intensity.
// A sample with U or V outside 0..255 is not sampled and counts as L = 0,
// which is what the cone gives there: |128 - U| or |128 - V| is then at least
// 128, so 4r² - 1 >= 65535 and the root at least 255. The differences are
// formed saturating, within -32767..32767 (128 less any int16), so the two
// squares sum below 2^31; such an r² converts inexactly, but its root, near
// or beyond 362, still gives 0.
QUORVANE_AVX2 inline __m256i intensities(const Samples& at) {
  const __m256i centre = _mm256_set1_epi16(lightMapCentre);
  const __m256i du = _mm256_subs_epi16(centre, at.u), dv = _mm256_subs_epi16(centre, at.v);
  const auto root = [&](__m256i pairs) QUORVANE_AVX2 {
    const __m256 squares = _mm256_cvtepi32_ps(_mm256_madd_epi16(pairs, pairs));
    const __m256 d = _mm256_sub_ps(_mm256_mul_ps(squares, _mm256_set1_ps(4.0f)),
                                   _mm256_set1_ps(1.0f));  // -1 only at the centre
    return _mm256_cvttps_epi32(_mm256_sqrt_ps(_mm256_max_ps(d, _mm256_setzero_ps())));
  };
  const __m256i roots =
      _mm256_packs_epi32(root(_mm256_unpacklo_epi16(du, dv)), root(_mm256_unpackhi_epi16(du, dv)));
  return _mm256_subs_epu16(_mm256_set1_epi16(255), roots);
}

// The placed field of sixteen 16-bit intensities.
template <Channel channel>
QUORVANE_AVX2 inline __m256i placeSixteen(__m256i l) {
  if constexpr (channel == Channel::red) {
    return _mm256_and_si256(_mm256_slli_epi16(l, 8), _mm256_set1_epi16(static_cast<short>(0xF800)));
  } else if constexpr (channel == Channel::green) {
    return _mm256_and_si256(_mm256_slli_epi16(l, 3), _mm256_set1_epi16(0x07E0));
  } else {
    return _mm256_srli_epi16(l, 3);
  }
}

// Writes (add = false) or adds to (add = true) the interior texels from the
// lights, light l feeding channels[l]: each row in 15 passes of sixteen texels
// over columns 1..240, then 239..254, whose first two lanes repeat texels
// already done.
template <bool add, bool narrow, Channel... channels>
QUORVANE_AVX2 void composeRows(const LightSpot (&spots)[sizeof...(channels)]) {
  constexpr int lightCount = static_cast<int>(sizeof...(channels));
  const __m256i laneOffsets =
      _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // Narrow lights: x + lane of each light, and y + (i - 1) of each row, in
  // 16-bit lanes, formed once.
  __m256i columns[lightCount], rowsV[lightCount];
  for (int l = 0; l < lightCount; ++l) {
    columns[l] = _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(spots[l].x)), laneOffsets);
  }
  for (int i = firstInterior; i <= lastInterior; ++i) {
    const int rowStart = i * mapSize + firstInterior;
    RGB565* const rowTexels = lightTexture + rowStart;
    for (int l = 0; l < lightCount; ++l)
      rowsV[l] = _mm256_set1_epi16(static_cast<short>(spots[l].y + (i - 1)));
    for (int p = 0;; p += laneCount) {
      const bool last = p > lastInterior - laneCount;
      if (last) p = lastInterior - laneCount;
      const __m256i sx =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slopeX + rowStart + p));
      const __m256i sy =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slopeY + rowStart + p));
      // U = x + (j - 1) + slopeX and V = y + (i - 1) + slopeY, with j - 1 = p + lane.
      const __m256i position = _mm256_set1_epi16(static_cast<short>(p));
      const auto sample = [&](int l) QUORVANE_AVX2 {
        if constexpr (narrow) {
          return sampleNarrow(_mm256_add_epi16(columns[l], position), rowsV[l], sx, sy);
        } else {
          return sampleWide(spots[l].x + p, spots[l].y + (i - 1), sx, sy);
        }
      };
      // A light not sampled counts as L = 0 (exact, see compose_lights.h).
      __m256i placed = _mm256_setzero_si256();
      int l = 0;
      ((placed = _mm256_or_si256(placed, placeSixteen<channels>(intensities(sample(l++))))), ...);
      __m256i* texels = reinterpret_cast<__m256i*>(rowTexels + p);
      if constexpr (add) {
        if (last) {
          placed = _mm256_and_si256(placed, _mm256_setr_epi16(0, 0, -1, -1, -1, -1, -1, -1, -1, -1,
                                                              -1, -1, -1, -1, -1, -1));
        }
        _mm256_storeu_si256(texels, _mm256_add_epi16(_mm256_loadu_si256(texels), placed));
      } else {
        _mm256_storeu_si256(texels, placed);  // a repeated texel gets the same value again
      }
      if (last) break;
    }
  }
}

template <bool add, Channel... channels>
QUORVANE_AVX2 void composeLights(const LightSpot (&given)[sizeof...(channels)]) {
  constexpr int lightCount = static_cast<int>(sizeof...(channels));
  LightSpot spots[lightCount];
  bool narrow = true;
  for (int l = 0; l < lightCount; ++l) {
    spots[l] = clampedSpot(given[l].x, given[l].y);
    narrow = narrow && isNarrow(spots[l]);
  }
  if constexpr (add) {
    if (!mayBeSampled(spots[0])) return;
  }
  if (narrow) {
    composeRows<add, true, channels...>(spots);
  } else {
    composeRows<add, false, channels...>(spots);
  }
}

}  // namespace
}  // namespace compose

namespace effects::avx2 {
using compose::Channel;
using compose::composeLights;

QUORVANE_AVX2 void composeLightTexture3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                                        std::int32_t greenY, std::int32_t blueX,
                                        std::int32_t blueY) {
  composeLights<false, Channel::red, Channel::green, Channel::blue>(
      {{redX, redY}, {greenX, greenY}, {blueX, blueY}});
}
QUORVANE_AVX2 void composeLightTexture2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                                        std::int32_t redY) {
  composeLights<false, Channel::blue, Channel::red>({{blueX, blueY}, {redX, redY}});
}
QUORVANE_AVX2 void setBlueLight(std::int32_t x, std::int32_t y) {
  composeLights<false, Channel::blue>({{x, y}});
}
QUORVANE_AVX2 void addGreenLight(std::int32_t x, std::int32_t y) {
  composeLights<true, Channel::green>({{x, y}});
}
QUORVANE_AVX2 void addRedLight(std::int32_t x, std::int32_t y) {
  composeLights<true, Channel::red>({{x, y}});
}

}  // namespace effects::avx2

#endif
