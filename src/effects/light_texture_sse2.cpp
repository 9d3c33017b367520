// The composers on SSE2: sample coordinates, the light map's cone and fields eight texels at a
// time, row by row.
#include "base/x86_vectors.h"
#include "effects/compose_lights.h"

#if QUORVANE_VECTOR_FORMS

namespace compose {
namespace {

constexpr int laneCount = 8;

// Eight texels' sample coordinates U and V in 16-bit lanes: exact where both
// lie in 0..255, and outside 0..255 (saturated, perhaps) where either does not.
struct Samples {
  __m128i u, v;
};

// Narrow lights: the coordinates summed in 16-bit lanes (see isNarrow).
inline Samples sampleNarrow(__m128i column, __m128i rowV, __m128i slopeX8, __m128i slopeY8) {
  return {_mm_adds_epi16(column, slopeX8), _mm_adds_epi16(rowV, slopeY8)};
}

// Lights of any position: eight texels in two halves of 32-bit lanes, where no
// sum can overflow, then narrowed by the signed saturating pack, which keeps
// 0..255 and leaves any other value outside it.
inline Samples sampleWide(std::int32_t column, std::int32_t row, __m128i slopeX8, __m128i slopeY8) {
  // int16 to int32 by sign extension: each slope in the high half, shifted down.
  const auto low = [](__m128i x) { return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16); };
  const auto high = [](__m128i x) { return _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16); };
  const __m128i columnLow = _mm_add_epi32(_mm_set1_epi32(column), _mm_setr_epi32(0, 1, 2, 3));
  const __m128i columnHigh = _mm_add_epi32(columnLow, _mm_set1_epi32(4));
  const __m128i rowV = _mm_set1_epi32(row);
  return {_mm_packs_epi32(_mm_add_epi32(columnLow, low(slopeX8)),
                          _mm_add_epi32(columnHigh, high(slopeX8))),
          _mm_packs_epi32(_mm_add_epi32(rowV, low(slopeY8)), _mm_add_epi32(rowV, high(slopeY8)))};
}

// The light map's intensities at eight samples, computed (see coneIntensity):
// 128 - U and 128 - V interleaved, so that one multiply-add of a register with
// itself gives r² of four texels in 32-bit lanes. 4r² - 1 is computed exactly
// in single precision (below 2^24), the square root truncated is isqrt, at
// most 362, and 255 less it, stopped at 0, is the intensity.
// A sample with U or V outside 0..255 is not sampled and counts as L = 0,
// which is what the cone gives there: |128 - U| or |128 - V| is then at least
// 128, so 4r² - 1 >= 65535 and the root at least 255. The differences are
// formed saturating, within -32767..32767 (128 less any int16), so the two
// squares sum below 2^31; such an r² converts inexactly, but its root, near
// or beyond 362, still gives 0.
inline __m128i intensities(const Samples& at) {
  const __m128i centre = _mm_set1_epi16(lightMapCentre);
  const __m128i du = _mm_subs_epi16(centre, at.u), dv = _mm_subs_epi16(centre, at.v);
  const auto root = [](__m128i pairs) {
    const __m128 squares = _mm_cvtepi32_ps(_mm_madd_epi16(pairs, pairs));
    const __m128 d = _mm_sub_ps(_mm_mul_ps(squares, _mm_set1_ps(4.0f)),
                                _mm_set1_ps(1.0f));  // -1 only at the centre
    return _mm_cvttps_epi32(_mm_sqrt_ps(_mm_max_ps(d, _mm_setzero_ps())));
  };
  const __m128i roots =
      _mm_packs_epi32(root(_mm_unpacklo_epi16(du, dv)), root(_mm_unpackhi_epi16(du, dv)));
  return _mm_subs_epu16(_mm_set1_epi16(255), roots);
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

// Writes (add = false) or adds to (add = true) the interior texels from the
// lights, light l feeding channels[l]: each row in 31 passes of eight texels
// over columns 1..248, then 247..254, whose first two lanes repeat texels
// already done.
template <bool add, bool narrow, Channel... channels>
void composeRows(const LightSpot (&spots)[sizeof...(channels)]) {
  constexpr int lightCount = static_cast<int>(sizeof...(channels));
  const __m128i laneOffsets = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  // Narrow lights: x + lane of each light, and y + (i - 1) of each row, in
  // 16-bit lanes, formed once.
  __m128i columns[lightCount], rowsV[lightCount];
  for (int l = 0; l < lightCount; ++l)
    columns[l] = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(spots[l].x)), laneOffsets);
  for (int i = firstInterior; i <= lastInterior; ++i) {
    const int rowStart = i * mapSize + firstInterior;
    RGB565* const rowTexels = lightTexture + rowStart;
    for (int l = 0; l < lightCount; ++l)
      rowsV[l] = _mm_set1_epi16(static_cast<short>(spots[l].y + (i - 1)));
    for (int p = 0;; p += laneCount) {
      const bool last = p > lastInterior - laneCount;
      if (last) p = lastInterior - laneCount;
      const __m128i sx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeX + rowStart + p));
      const __m128i sy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeY + rowStart + p));
      // U = x + (j - 1) + slopeX and V = y + (i - 1) + slopeY, with j - 1 = p + lane.
      const __m128i position = _mm_set1_epi16(static_cast<short>(p));
      const auto sample = [&](int l) {
        if constexpr (narrow) {
          return sampleNarrow(_mm_add_epi16(columns[l], position), rowsV[l], sx, sy);
        } else {
          return sampleWide(spots[l].x + p, spots[l].y + (i - 1), sx, sy);
        }
      };
      // A light not sampled counts as L = 0 (exact, see compose_lights.h).
      __m128i placed = _mm_setzero_si128();
      int l = 0;
      ((placed = _mm_or_si128(placed, placeEight<channels>(intensities(sample(l++))))), ...);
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
