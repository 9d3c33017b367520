// The composers on SSE2: sample coordinates and fields eight texels at a time, row by row.
#include "base/x86_vectors.h"
#include "effects/compose_lights.h"

#if QUORVANE_VECTOR_FORMS

namespace compose {
namespace {

constexpr int laneCount = 8;

// Pass 1 of a row, narrow lights: entries and sampled masks of eight texels
// from position p (column p + 1) for one light, in 16-bit lanes (see isNarrow).
inline void stageNarrow(RowSamples& row, int l, int p, __m128i column, __m128i rowV,
                        __m128i slopeX8, __m128i slopeY8) {
  const __m128i u = _mm_adds_epi16(column, slopeX8);
  const __m128i v = _mm_adds_epi16(rowV, slopeY8);
  // Both coordinates lie in 0..255 exactly when their bitwise or has no bit
  // above bit 7 (a negative one has its sign bit set).
  const __m128i outside =
      _mm_and_si128(_mm_or_si128(u, v), _mm_set1_epi16(static_cast<short>(0xFF00)));
  const __m128i sampled = _mm_cmpeq_epi16(outside, _mm_setzero_si128());
  // V * 256 + U modulo 65,536: exact where sampled, some entry of the map elsewhere.
  const __m128i entries = _mm_add_epi16(_mm_slli_epi16(v, 8), u);
  _mm_store_si128(reinterpret_cast<__m128i*>(row.entries[l] + p), entries);
  _mm_store_si128(reinterpret_cast<__m128i*>(row.sampled[l] + p), sampled);
}

// Pass 1 for lights of any position: eight texels in two halves of 32-bit
// lanes, where no sum can overflow.
inline void stageWide(RowSamples& row, int l, int p, __m128i columnLow, __m128i rowV,
                      __m128i slopeXLow, __m128i slopeXHigh, __m128i slopeYLow,
                      __m128i slopeYHigh) {
  const __m128i outside = _mm_set1_epi32(~0xFF);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi32(0x8000);
  const __m128i columnHigh = _mm_add_epi32(columnLow, _mm_set1_epi32(4));
  const __m128i uLow = _mm_add_epi32(columnLow, slopeXLow);
  const __m128i uHigh = _mm_add_epi32(columnHigh, slopeXHigh);
  const __m128i vLow = _mm_add_epi32(rowV, slopeYLow);
  const __m128i vHigh = _mm_add_epi32(rowV, slopeYHigh);
  const __m128i inLow = _mm_cmpeq_epi32(_mm_and_si128(_mm_or_si128(uLow, vLow), outside), zero);
  const __m128i inHigh = _mm_cmpeq_epi32(_mm_and_si128(_mm_or_si128(uHigh, vHigh), outside), zero);
  const __m128i entryLow = _mm_add_epi32(_mm_slli_epi32(vLow, 8), uLow);
  const __m128i entryHigh = _mm_add_epi32(_mm_slli_epi32(vHigh, 8), uHigh);
  // Sampled entries are 0..65535: biased by -32768 they fit the signed pack
  // exactly, and flipping bit 15 afterwards removes the bias. Any other sum
  // saturates to some entry of the map, read but masked off later.
  const __m128i entries =
      _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(entryLow, bias), _mm_sub_epi32(entryHigh, bias)),
                    _mm_set1_epi16(static_cast<short>(0x8000)));
  _mm_store_si128(reinterpret_cast<__m128i*>(row.entries[l] + p), entries);
  _mm_store_si128(reinterpret_cast<__m128i*>(row.sampled[l] + p), _mm_packs_epi32(inLow, inHigh));
}

// Pass 1 over all 256 positions of row i: the last two read ring slopes and
// stage entries that no later pass uses.
template <bool narrow, int lightCount>
void stageRow(RowSamples& row, const LightSpot (&spots)[lightCount], int i) {
  const int rowStart = i * mapSize + firstInterior;
  for (int p = 0; p < mapSize; p += laneCount) {
    const __m128i sx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeX + rowStart + p));
    const __m128i sy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeY + rowStart + p));
    // U = x + (j - 1) + slopeX and V = y + (i - 1) + slopeY, with j - 1 = p + lane.
    if constexpr (narrow) {
      const __m128i laneOffsets = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
      for (int l = 0; l < lightCount; ++l) {
        const __m128i column =
            _mm_add_epi16(_mm_set1_epi16(static_cast<short>(spots[l].x + p)), laneOffsets);
        const __m128i rowV = _mm_set1_epi16(static_cast<short>(spots[l].y + (i - 1)));
        stageNarrow(row, l, p, column, rowV, sx, sy);
      }
    } else {
      // int16 to int32 by sign extension: each slope in the high half, shifted down.
      const __m128i sxLow = _mm_srai_epi32(_mm_unpacklo_epi16(sx, sx), 16);
      const __m128i sxHigh = _mm_srai_epi32(_mm_unpackhi_epi16(sx, sx), 16);
      const __m128i syLow = _mm_srai_epi32(_mm_unpacklo_epi16(sy, sy), 16);
      const __m128i syHigh = _mm_srai_epi32(_mm_unpackhi_epi16(sy, sy), 16);
      const __m128i laneOffsets = _mm_setr_epi32(0, 1, 2, 3);
      for (int l = 0; l < lightCount; ++l) {
        const __m128i column = _mm_add_epi32(_mm_set1_epi32(spots[l].x + p), laneOffsets);
        const __m128i rowV = _mm_set1_epi32(spots[l].y + (i - 1));
        stageWide(row, l, p, column, rowV, sxLow, sxHigh, syLow, syHigh);
      }
    }
  }
}

// The placed field of eight 16-bit intensities.
template <Channel channel>
inline __m128i placeEight(__m128i l) {
  if constexpr (channel == Channel::red) {
    return _mm_and_si128(_mm_slli_epi16(l, 8), _mm_set1_epi16(static_cast<short>(0xF800)));
  } else if constexpr (channel == Channel::green) {
    return _mm_and_si128(_mm_slli_epi16(l, 3), _mm_set1_epi16(0x07E0));
  } else {
    return _mm_srli_epi16(l, 3);
  }
}

// Pass 3 of row i: columns 1..248 in 31 passes, then 247..254, whose first two
// lanes repeat texels already done.
template <bool add, Channel... channels>
void placeRow(const RowSamples& row, int i) {
  RGB565* rowTexels = lightTexture + i * mapSize + firstInterior;
  const __m128i zero = _mm_setzero_si128();
  for (int p = 0;; p += laneCount) {
    const bool last = p > lastInterior - laneCount;
    if (last) p = lastInterior - laneCount;
    // A light not sampled counts as L = 0 (exact, see compose_lights.h).
    __m128i placed = zero;
    int l = 0;
    ((placed = _mm_or_si128(
          placed,
          [&] {
            const __m128i bytes =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.intensities[l] + p));
            const __m128i sampled =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.sampled[l] + p));
            ++l;
            return placeEight<channels>(_mm_and_si128(_mm_unpacklo_epi8(bytes, zero), sampled));
          }())),
     ...);
    __m128i* texels = reinterpret_cast<__m128i*>(rowTexels + p);
    if constexpr (add) {
      if (last) placed = _mm_and_si128(placed, _mm_setr_epi16(0, 0, -1, -1, -1, -1, -1, -1));
      _mm_storeu_si128(texels, _mm_add_epi16(_mm_loadu_si128(texels), placed));
    } else {
      _mm_storeu_si128(texels, placed);  // a repeated texel gets the same value again
    }
    if (last) break;
  }
}

// Writes (add = false) or adds to (add = true) the interior texels from the
// lights, light l feeding channels[l]. Each row takes three passes: sample
// coordinates (vector), light-map reads (scalar), fields (vector).
template <bool add, bool narrow, Channel... channels>
void composeRows(const LightSpot (&spots)[sizeof...(channels)]) {
  constexpr int lightCount = static_cast<int>(sizeof...(channels));
  RowSamples row;
  for (int i = firstInterior; i <= lastInterior; ++i) {
    stageRow<narrow>(row, spots, i);
    lookUpIntensities(row, lightCount);
    placeRow<add, channels...>(row, i);
  }
}

template <bool add, Channel... channels>
void composeLights(const LightSpot (&given)[sizeof...(channels)]) {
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

namespace effects::sse2 {
using compose::Channel;
using compose::composeLights;

void composeLightTexture3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                          std::int32_t greenY, std::int32_t blueX, std::int32_t blueY) {
  composeLights<false, Channel::red, Channel::green, Channel::blue>(
      {{redX, redY}, {greenX, greenY}, {blueX, blueY}});
}
void composeLightTexture2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                          std::int32_t redY) {
  composeLights<false, Channel::blue, Channel::red>({{blueX, blueY}, {redX, redY}});
}
void setBlueLight(std::int32_t x, std::int32_t y) { composeLights<false, Channel::blue>({{x, y}}); }
void addGreenLight(std::int32_t x, std::int32_t y) {
  composeLights<true, Channel::green>({{x, y}});
}
void addRedLight(std::int32_t x, std::int32_t y) { composeLights<true, Channel::red>({{x, y}}); }

}  // namespace effects::sse2

#endif
