// The composers on AVX2, chosen at run time: sample coordinates and fields sixteen texels at a
// time.
#include "base/x86_vectors.h"
#include "effects/compose_lights.h"

#if QUORVANE_VECTOR_FORMS
namespace compose {
namespace {

constexpr int laneCount = 16;

// Pass 1 of a row, narrow lights: entries and sampled masks of sixteen texels
// from position p (column p + 1) for one light, in 16-bit lanes (see isNarrow).
QUORVANE_AVX2 inline void stageNarrow(RowSamples& row, int l, int p, __m256i column, __m256i rowV,
                                      __m256i slopeX16, __m256i slopeY16) {
  const __m256i u = _mm256_adds_epi16(column, slopeX16);
  const __m256i v = _mm256_adds_epi16(rowV, slopeY16);
  // Both coordinates lie in 0..255 exactly when their bitwise or has no bit
  // above bit 7 (a negative one has its sign bit set).
  const __m256i outside =
      _mm256_and_si256(_mm256_or_si256(u, v), _mm256_set1_epi16(static_cast<short>(0xFF00)));
  const __m256i sampled = _mm256_cmpeq_epi16(outside, _mm256_setzero_si256());
  // V * 256 + U modulo 65,536: exact where sampled, some entry of the map elsewhere.
  const __m256i entries = _mm256_add_epi16(_mm256_slli_epi16(v, 8), u);
  _mm256_store_si256(reinterpret_cast<__m256i*>(row.entries[l] + p), entries);
  _mm256_store_si256(reinterpret_cast<__m256i*>(row.sampled[l] + p), sampled);
}

// Pass 1 for lights of any position: eight texels in 32-bit lanes, where no
// sum can overflow.
struct Staged {
  __m256i entries, sampled;
};
QUORVANE_AVX2 inline Staged stageWide(__m256i column, __m256i rowV, __m256i slopeX8,
                                      __m256i slopeY8) {
  const __m256i u = _mm256_add_epi32(column, slopeX8);
  const __m256i v = _mm256_add_epi32(rowV, slopeY8);
  const __m256i outside = _mm256_and_si256(_mm256_or_si256(u, v), _mm256_set1_epi32(~0xFF));
  const __m256i sampled = _mm256_cmpeq_epi32(outside, _mm256_setzero_si256());
  return {_mm256_add_epi32(_mm256_slli_epi32(v, 8), u), sampled};
}

// Pass 1 over all 256 positions of row i: the last two read ring slopes and
// stage entries that no later pass uses.
template <bool narrow, int lightCount>
QUORVANE_AVX2 void stageRow(RowSamples& row, const LightSpot (&spots)[lightCount], int i) {
  const int rowStart = i * mapSize + firstInterior;
  const auto load = [&](const std::int16_t* map, int p) QUORVANE_AVX2 {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + rowStart + p));
  };
  for (int p = 0; p < mapSize; p += laneCount) {
    // U = x + (j - 1) + slopeX and V = y + (i - 1) + slopeY, with j - 1 = p + lane.
    if constexpr (narrow) {
      const __m256i laneOffsets =
          _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
      const __m256i sx = load(slopeX, p), sy = load(slopeY, p);
      for (int l = 0; l < lightCount; ++l) {
        const __m256i column =
            _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(spots[l].x + p)), laneOffsets);
        const __m256i rowV = _mm256_set1_epi16(static_cast<short>(spots[l].y + (i - 1)));
        stageNarrow(row, l, p, column, rowV, sx, sy);
      }
    } else {
      const __m256i laneOffsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
      const __m256i sx = load(slopeX, p), sy = load(slopeY, p);
      const __m256i sxLow = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(sx));
      const __m256i sxHigh = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(sx, 1));
      const __m256i syLow = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(sy));
      const __m256i syHigh = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(sy, 1));
      for (int l = 0; l < lightCount; ++l) {
        const __m256i columnLow = _mm256_add_epi32(_mm256_set1_epi32(spots[l].x + p), laneOffsets);
        const __m256i columnHigh = _mm256_add_epi32(columnLow, _mm256_set1_epi32(8));
        const __m256i rowV = _mm256_set1_epi32(spots[l].y + (i - 1));
        const Staged low = stageWide(columnLow, rowV, sxLow, syLow);
        const Staged high = stageWide(columnHigh, rowV, sxHigh, syHigh);
        // Sampled entries are 0..65535, so the unsigned saturating pack keeps
        // them, and puts any other sum somewhere in the map too; masks are 0 or
        // -1. The packs work per 128-bit half: the permute puts them in order.
        const __m256i entries =
            _mm256_permute4x64_epi64(_mm256_packus_epi32(low.entries, high.entries), 0xD8);
        const __m256i sampled =
            _mm256_permute4x64_epi64(_mm256_packs_epi32(low.sampled, high.sampled), 0xD8);
        _mm256_store_si256(reinterpret_cast<__m256i*>(row.entries[l] + p), entries);
        _mm256_store_si256(reinterpret_cast<__m256i*>(row.sampled[l] + p), sampled);
      }
    }
  }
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

// Pass 3 of row i: columns 1..240 in 15 passes, then 239..254, whose first two
// lanes repeat texels already done.
template <bool add, Channel... channels>
QUORVANE_AVX2 void placeRow(const RowSamples& row, int i) {
  RGB565* rowTexels = lightTexture + i * mapSize + firstInterior;
  for (int p = 0;; p += laneCount) {
    const bool last = p > lastInterior - laneCount;
    if (last) p = lastInterior - laneCount;
    // A light not sampled counts as L = 0 (exact, see compose_lights.h).
    __m256i placed = _mm256_setzero_si256();
    int l = 0;
    ((placed = _mm256_or_si256(
          placed,
          [&]() QUORVANE_AVX2 {
            const __m256i intensity = _mm256_cvtepu8_epi16(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.intensities[l] + p)));
            const __m256i sampled =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.sampled[l] + p));
            ++l;
            return placeSixteen<channels>(_mm256_and_si256(intensity, sampled));
          }())),
     ...);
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

// Writes (add = false) or adds to (add = true) the interior texels from the
// lights, light l feeding channels[l]. Each row takes three passes: sample
// coordinates (vector), light-map reads (scalar), fields (vector).
template <bool add, bool narrow, Channel... channels>
QUORVANE_AVX2 void composeRows(const LightSpot (&spots)[sizeof...(channels)]) {
  constexpr int lightCount = static_cast<int>(sizeof...(channels));
  RowSamples row;
  for (int i = firstInterior; i <= lastInterior; ++i) {
    stageRow<narrow>(row, spots, i);
    lookUpIntensities(row, lightCount);
    placeRow<add, channels...>(row, i);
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
