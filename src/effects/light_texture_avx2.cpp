// The composers on AVX2, chosen at run time: eight texels per pass, light map read by gathers.
#include "effects/compose_lights.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define QUORVANE_AVX2 __attribute__((target("avx2")))

namespace compose {
namespace {

// Eight consecutive texels per pass. The row's 254 interior columns take 31
// passes from column 1 and a last one at column 247, whose first two lanes
// repeat columns 247 and 248.
constexpr int laneCount = 8;
constexpr int lastPass = lastInterior + 1 - laneCount;
static_assert((lastInterior - firstInterior + 1) % laneCount == laneCount - 2);

// The eight intensities of one light as 32-bit lanes, L = 0 where it is not
// sampled. L = 0 stands for "not sampled" exactly: a writing composer gives 0
// in that light's field either way, and an adding one adds 0, leaving the texel.
QUORVANE_AVX2 inline __m256i sampleEight(__m256i columns, __m256i row, __m256i slopeX8,
                                         __m256i slopeY8) {
  const __m256i u = _mm256_add_epi32(columns, slopeX8);
  const __m256i v = _mm256_add_epi32(row, slopeY8);
  // Both coordinates lie in 0..255 exactly when their bitwise or has no bit
  // above bit 7 (a negative one has its sign bit set).
  const __m256i outside = _mm256_and_si256(_mm256_or_si256(u, v), _mm256_set1_epi32(~0xFF));
  const __m256i sampled = _mm256_cmpeq_epi32(outside, _mm256_setzero_si256());
  // Entry V * 256 + U, read as the byte (entry & 3) of the aligned 4-byte word
  // entry >> 2, so no gather reaches past the map's last entry. Lanes that are
  // not sampled are masked off: they read nothing and give 0.
  const __m256i entry = _mm256_add_epi32(_mm256_slli_epi32(v, 8), u);
  const __m256i word = _mm256_mask_i32gather_epi32(
      _mm256_setzero_si256(), reinterpret_cast<const int*>(lightMap), _mm256_srli_epi32(entry, 2),
      sampled, 4);
  const __m256i byteShift = _mm256_slli_epi32(_mm256_and_si256(entry, _mm256_set1_epi32(3)), 3);
  return _mm256_and_si256(_mm256_srlv_epi32(word, byteShift), _mm256_set1_epi32(0xFF));
}

// The placed field of eight 32-bit intensities.
template <Channel channel>
QUORVANE_AVX2 inline __m256i placeEight(__m256i l) {
  if constexpr (channel == Channel::red) {
    return _mm256_and_si256(_mm256_slli_epi32(l, 8), _mm256_set1_epi32(0xF800));
  } else if constexpr (channel == Channel::green) {
    return _mm256_and_si256(_mm256_slli_epi32(l, 3), _mm256_set1_epi32(0x07E0));
  } else {
    return _mm256_srli_epi32(l, 3);
  }
}

// Writes (add = false) or adds to (add = true) the interior texels from the
// lights, light l feeding channels[l].
template <bool add, Channel... channels>
QUORVANE_AVX2 void composeLights(const LightSpot (&given)[sizeof...(channels)]) {
  constexpr std::size_t lightCount = sizeof...(channels);
  LightSpot spots[lightCount];
  for (std::size_t l = 0; l < lightCount; ++l) spots[l] = clampedSpot(given[l].x, given[l].y);
  if constexpr (add) {
    if (!mayBeSampled(spots[0])) return;
  }
  const __m256i laneOffsets = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);

  for (int i = firstInterior; i <= lastInterior; ++i) {
    __m256i rows[lightCount];
    for (std::size_t l = 0; l < lightCount; ++l) rows[l] = _mm256_set1_epi32(spots[l].y + (i - 1));
    for (int j = firstInterior;; j += laneCount) {
      const bool last = j > lastPass;
      if (last) j = lastPass;
      const int t = i * mapSize + j;
      const __m256i sx = _mm256_cvtepi16_epi32(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeX + t)));
      const __m256i sy = _mm256_cvtepi16_epi32(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(slopeY + t)));

      __m256i placed = _mm256_setzero_si256();
      std::size_t l = 0;
      ((placed = _mm256_or_si256(placed, [&]() QUORVANE_AVX2 {
          const __m256i columns =
              _mm256_add_epi32(_mm256_set1_epi32(spots[l].x + (j - 1)), laneOffsets);
          const __m256i intensity = sampleEight(columns, rows[l], sx, sy);
          ++l;
          return placeEight<channels>(intensity);
        }())),
       ...);

      // Every lane is at most 0xFFFF, so the unsigned saturating pack is exact.
      __m128i texels16 = _mm_packus_epi32(_mm256_castsi256_si128(placed),
                                          _mm256_extracti128_si256(placed, 1));
      __m128i* texels = reinterpret_cast<__m128i*>(lightTexture + t);
      if constexpr (add) {
        // Lanes 0 and 1 of the last pass repeat texels already done: add nothing there.
        if (last) texels16 = _mm_and_si128(texels16, _mm_set_epi16(-1, -1, -1, -1, -1, -1, 0, 0));
        _mm_storeu_si128(texels, _mm_add_epi16(_mm_loadu_si128(texels), texels16));
      } else {
        _mm_storeu_si128(texels, texels16);  // a repeated texel gets the same value again
      }
      if (last) break;
    }
  }
}

QUORVANE_AVX2 void compose3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                            std::int32_t greenY, std::int32_t blueX, std::int32_t blueY) {
  composeLights<false, Channel::red, Channel::green, Channel::blue>(
      {{redX, redY}, {greenX, greenY}, {blueX, blueY}});
}
QUORVANE_AVX2 void compose2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                            std::int32_t redY) {
  composeLights<false, Channel::blue, Channel::red>({{blueX, blueY}, {redX, redY}});
}
QUORVANE_AVX2 void setBlue(std::int32_t x, std::int32_t y) {
  composeLights<false, Channel::blue>({{x, y}});
}
QUORVANE_AVX2 void addGreen(std::int32_t x, std::int32_t y) {
  composeLights<true, Channel::green>({{x, y}});
}
QUORVANE_AVX2 void addRed(std::int32_t x, std::int32_t y) {
  composeLights<true, Channel::red>({{x, y}});
}

}  // namespace

const LightComposers& avx2Composers() {
  static constexpr LightComposers composers{compose3, compose2, setBlue, addGreen, addRed};
  return composers;
}

}  // namespace compose

#else

namespace compose {
const LightComposers& avx2Composers() { return sse2Composers(); }
}  // namespace compose

#endif
