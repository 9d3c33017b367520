// Slope derivation and the bump frame sum on AVX2: sixteen slopes, thirty-two heights at a time.
#include "base/x86_vectors.h"
#include "effects/bump_maps.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
namespace {
// Interior rows 1..254; within a row the vector forms cover columns 1..254 by
// passes of a fixed width from column 1, the last one moved back to end at
// column 254: it recomputes a few entries from the same heights, writing the
// same values again.

QUORVANE_AVX2 inline __m256i widen(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

QUORVANE_AVX2 void deriveSixteen(const std::uint8_t* heights, int i, int first) {
  const std::uint8_t* centre = heights + i * mapSize + first;
  const __m256i dx = _mm256_sub_epi16(widen(centre - 1), widen(centre + 1));
  const __m256i dy = _mm256_sub_epi16(widen(centre - mapSize), widen(centre + mapSize));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(slopeX + i * mapSize + first),
                      _mm256_srai_epi16(dx, 1));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(slopeY + i * mapSize + first),
                      _mm256_srai_epi16(dy, 1));
}

}  // namespace

QUORVANE_AVX2 void effects::avx2::deriveSlopeMaps(const std::uint8_t* heights) {
  for (int i = 1; i < mapSize - 1; ++i) {
    for (int first = 1; first < 241; first += 16) deriveSixteen(heights, i, first);
    deriveSixteen(heights, i, mapSize - 1 - 16);
  }
}

QUORVANE_AVX2 void effects::avx2::addBumpFrame(const std::uint8_t* frame) {
  for (int t = 0; t < mapEntries; t += 32) {
    const __m256i base = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(baseHeightMap + t));
    const __m256i add = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frame + t));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(workingHeightMap + t),
                        _mm256_adds_epu8(base, add));
  }
}
#endif
