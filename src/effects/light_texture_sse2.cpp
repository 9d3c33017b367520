// The composers on SSE2: eight texels per pass, sampling sums in 32-bit lanes.
#include "effects/compose_lights.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace compose {
namespace {

// Eight consecutive texels per pass. The row's 254 interior columns take 31
// passes from column 1 and a last one at column 247, whose first two lanes
// repeat columns 247 and 248.
constexpr int laneCount = 8;
constexpr int lastPass = lastInterior + 1 - laneCount;
static_assert((lastInterior - firstInterior + 1) % laneCount == laneCount - 2);

// Column sample offsets x + (j - 1) of eight texels, split in two 4-lane halves.
struct Columns {
  __m128i low, high;
};

// The eight intensities of one light, L = 0 where it is not sampled, as 16-bit
// lanes. L = 0 stands for "not sampled" exactly: a writing composer gives 0 in
// that light's field either way, and an adding one adds 0, leaving the texel.
inline __m128i sampleEight(Columns columns, __m128i row, __m128i slopeXLow, __m128i slopeXHigh,
                           __m128i slopeYLow, __m128i slopeYHigh) {
  const __m128i outside = _mm_set1_epi32(~0xFF);
  const __m128i zero = _mm_setzero_si128();
  const __m128i uLow = _mm_add_epi32(columns.low, slopeXLow);
  const __m128i uHigh = _mm_add_epi32(columns.high, slopeXHigh);
  const __m128i vLow = _mm_add_epi32(row, slopeYLow);
  const __m128i vHigh = _mm_add_epi32(row, slopeYHigh);
  // Both coordinates lie in 0..255 exactly when their bitwise or has no bit
  // above bit 7 (a negative one has its sign bit set).
  const __m128i inLow = _mm_cmpeq_epi32(_mm_and_si128(_mm_or_si128(uLow, vLow), outside), zero);
  const __m128i inHigh = _mm_cmpeq_epi32(_mm_and_si128(_mm_or_si128(uHigh, vHigh), outside), zero);
  // Entry V * 256 + U where sampled, entry 0 elsewhere; lanes hold at most 65,535,
  // so the low 16 bits of each 32-bit lane are the whole index.
  const __m128i entryLow = _mm_and_si128(_mm_add_epi32(_mm_slli_epi32(vLow, 8), uLow), inLow);
  const __m128i entryHigh = _mm_and_si128(_mm_add_epi32(_mm_slli_epi32(vHigh, 8), uHigh), inHigh);
  __m128i l = zero;
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryLow, 0)], 0);
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryLow, 2)], 1);
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryLow, 4)], 2);
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryLow, 6)], 3);
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryHigh, 0)], 4);
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryHigh, 2)], 5);
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryHigh, 4)], 6);
  l = _mm_insert_epi16(l, lightMap[_mm_extract_epi16(entryHigh, 6)], 7);
  return _mm_and_si128(l, _mm_packs_epi32(inLow, inHigh));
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
// lights, light l feeding channels[l].
template <bool add, Channel... channels>
void composeLights(const LightSpot (&given)[sizeof...(channels)]) {
  constexpr std::size_t lightCount = sizeof...(channels);
  LightSpot spots[lightCount];
  for (std::size_t l = 0; l < lightCount; ++l) spots[l] = clampedSpot(given[l].x, given[l].y);
  if constexpr (add) {
    if (!mayBeSampled(spots[0])) return;
  }
  // Lanes 0 and 1 of the last pass repeat texels already done: an adding
  // composer adds nothing there.
  const __m128i freshLanes = _mm_set_epi16(-1, -1, -1, -1, -1, -1, 0, 0);
  const __m128i laneOffsets = _mm_set_epi32(3, 2, 1, 0);
  const __m128i halfOffsets = _mm_set1_epi32(4);

  for (int i = firstInterior; i <= lastInterior; ++i) {
    __m128i rows[lightCount];
    for (std::size_t l = 0; l < lightCount; ++l) rows[l] = _mm_set1_epi32(spots[l].y + (i - 1));
    for (int j = firstInterior;; j += laneCount) {
      const bool last = j > lastPass;
      if (last) j = lastPass;
      const int t = i * mapSize + j;
      const __m128i sx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeX + t));
      const __m128i sy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeY + t));
      // int16 to int32 by sign extension: each slope in the high half, shifted down.
      const __m128i sxLow = _mm_srai_epi32(_mm_unpacklo_epi16(sx, sx), 16);
      const __m128i sxHigh = _mm_srai_epi32(_mm_unpackhi_epi16(sx, sx), 16);
      const __m128i syLow = _mm_srai_epi32(_mm_unpacklo_epi16(sy, sy), 16);
      const __m128i syHigh = _mm_srai_epi32(_mm_unpackhi_epi16(sy, sy), 16);

      __m128i placed = _mm_setzero_si128();
      std::size_t l = 0;
      ((placed = _mm_or_si128(placed, [&] {
          const __m128i low = _mm_add_epi32(_mm_set1_epi32(spots[l].x + (j - 1)), laneOffsets);
          const Columns columns{low, _mm_add_epi32(low, halfOffsets)};
          const __m128i l16 = sampleEight(columns, rows[l], sxLow, sxHigh, syLow, syHigh);
          ++l;
          return placeEight<channels>(l16);
        }())),
       ...);

      __m128i* texels = reinterpret_cast<__m128i*>(lightTexture + t);
      if constexpr (add) {
        if (last) placed = _mm_and_si128(placed, freshLanes);
        _mm_storeu_si128(texels, _mm_add_epi16(_mm_loadu_si128(texels), placed));
      } else {
        _mm_storeu_si128(texels, placed);  // a repeated texel gets the same value again
      }
      if (last) break;
    }
  }
}

void compose3(std::int32_t redX, std::int32_t redY, std::int32_t greenX, std::int32_t greenY,
              std::int32_t blueX, std::int32_t blueY) {
  composeLights<false, Channel::red, Channel::green, Channel::blue>(
      {{redX, redY}, {greenX, greenY}, {blueX, blueY}});
}
void compose2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX, std::int32_t redY) {
  composeLights<false, Channel::blue, Channel::red>({{blueX, blueY}, {redX, redY}});
}
void setBlue(std::int32_t x, std::int32_t y) { composeLights<false, Channel::blue>({{x, y}}); }
void addGreen(std::int32_t x, std::int32_t y) { composeLights<true, Channel::green>({{x, y}}); }
void addRed(std::int32_t x, std::int32_t y) { composeLights<true, Channel::red>({{x, y}}); }

}  // namespace

const LightComposers& sse2Composers() {
  static constexpr LightComposers composers{compose3, compose2, setBlue, addGreen, addRed};
  return composers;
}

}  // namespace compose

#else

namespace compose {
const LightComposers& sse2Composers() { return scalarComposers(); }
}  // namespace compose

#endif
