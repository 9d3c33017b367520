// Slope derivation and the bump frame sum on SSE2: sixteen entries at a time.
#include "base/x86_vectors.h"
#include "effects/bump_maps.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
namespace {
// Interior rows 1..254; within a row the vector forms cover columns 1..254 by
// passes of a fixed width from column 1, the last one moved back to end at
// column 254: it recomputes a few entries from the same heights, writing the
// same values again.

// Sixteen slopes from column `first` of row i: heights widened to 16 bits,
// differences shifted arithmetically as in the scalar form.
void deriveSixteen(const std::uint8_t* heights, int i, int first) {
  const __m128i zero = _mm_setzero_si128();
  const std::uint8_t* centre = heights + i * mapSize + first;
  const auto load = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i left = load(centre - 1), right = load(centre + 1);
  const __m128i up = load(centre - mapSize), down = load(centre + mapSize);
  const __m128i dxLow =
      _mm_sub_epi16(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(right, zero));
  const __m128i dxHigh =
      _mm_sub_epi16(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(right, zero));
  const __m128i dyLow = _mm_sub_epi16(_mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(down, zero));
  const __m128i dyHigh = _mm_sub_epi16(_mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(down, zero));
  __m128i* outX = reinterpret_cast<__m128i*>(slopeX + i * mapSize + first);
  __m128i* outY = reinterpret_cast<__m128i*>(slopeY + i * mapSize + first);
  _mm_storeu_si128(outX, _mm_srai_epi16(dxLow, 1));
  _mm_storeu_si128(outX + 1, _mm_srai_epi16(dxHigh, 1));
  _mm_storeu_si128(outY, _mm_srai_epi16(dyLow, 1));
  _mm_storeu_si128(outY + 1, _mm_srai_epi16(dyHigh, 1));
}

}  // namespace

void effects::sse2::deriveSlopeMaps(const std::uint8_t* heights) {
  for (int i = 1; i < mapSize - 1; ++i) {
    for (int first = 1; first < 241; first += 16) deriveSixteen(heights, i, first);
    deriveSixteen(heights, i, mapSize - 1 - 16);
  }
}

void effects::sse2::addBumpFrame(const std::uint8_t* frame) {
  for (int t = 0; t < mapEntries; t += 16) {
    const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(baseHeightMap + t));
    const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + t));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(workingHeightMap + t), _mm_adds_epu8(base, add));
  }
}
#endif
