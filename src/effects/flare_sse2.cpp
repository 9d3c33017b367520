// A flare's row on SSE2: eight pixels' table indices formed in lanes, looked up one by one.
#include <cstdint>

#include "base/x86_vectors.h"
#include "effects/flare.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
// Per eight pixels: intensities k = sprite byte >> 3 and the pixels' indices d * 32 + k
// formed in 16-bit lanes as two halves (d << 5 | k below, d >> 11 above, since k < 32),
// interleaved into 32-bit indices; the entries read one by one into their lanes; lanes of
// intensity 0 keep their pixel, as the scalar kernel skips them. A step whose eight bytes
// are all below 8 is skipped whole.
void effects::sse2::blendFlareRow(RGB565* pixels, const std::uint8_t* sprite, int count,
                                  const RGB565* table) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i intensityBits = _mm_set1_epi8(static_cast<char>(0xF8));
  int j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sprite + j));
    const int dark = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, intensityBits), zero));
    if ((dark & 0xFF) == 0xFF) continue;
    const __m128i k = _mm_srli_epi16(_mm_unpacklo_epi8(bytes, zero), 3);
    __m128i* at = reinterpret_cast<__m128i*>(pixels + j);
    const __m128i d = _mm_loadu_si128(at);
    const __m128i low = _mm_or_si128(_mm_slli_epi16(d, 5), k), high = _mm_srli_epi16(d, 11);
    alignas(16) std::uint32_t index[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_unpacklo_epi16(low, high));
    _mm_store_si128(reinterpret_cast<__m128i*>(index + 4), _mm_unpackhi_epi16(low, high));
    // Each entry read straight into its lane.
    const auto entry = [&](int q) { return table[index[q]]; };
    __m128i result = _mm_cvtsi32_si128(entry(0));
    result = _mm_insert_epi16(result, entry(1), 1);
    result = _mm_insert_epi16(result, entry(2), 2);
    result = _mm_insert_epi16(result, entry(3), 3);
    result = _mm_insert_epi16(result, entry(4), 4);
    result = _mm_insert_epi16(result, entry(5), 5);
    result = _mm_insert_epi16(result, entry(6), 6);
    result = _mm_insert_epi16(result, entry(7), 7);
    const __m128i keep = _mm_cmpeq_epi16(k, zero);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, result)));
  }
  scalar::blendFlareRow(pixels + j, sprite + j, count - j, table);
}
#endif
