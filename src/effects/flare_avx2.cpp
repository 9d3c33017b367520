// A flare's row on AVX2: sixteen pixels' table indices formed in lanes, looked up one by one.
#include <cstdint>

#include "base/x86_vectors.h"
#include "effects/flare.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
// As the SSE2 form (flare_sse2.cpp), sixteen pixels a step. The interleaving works within
// each 128-bit half, so the first vector of indices holds pixels 0-3 and 8-11, the second
// 4-7 and 12-15.
QUORVANE_AVX2 void effects::avx2::blendFlareRow(RGB565* pixels, const std::uint8_t* sprite,
                                                int count, const RGB565* table) {
  const __m128i intensityBits = _mm_set1_epi8(static_cast<char>(0xF8));
  const __m256i zero = _mm256_setzero_si256();
  int j = 0;
  for (; j + 16 <= count; j += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sprite + j));
    const int dark =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, intensityBits), _mm_setzero_si128()));
    if (dark == 0xFFFF) continue;
    const __m256i k = _mm256_srli_epi16(_mm256_cvtepu8_epi16(bytes), 3);
    __m256i* at = reinterpret_cast<__m256i*>(pixels + j);
    const __m256i d = _mm256_loadu_si256(at);
    const __m256i low = _mm256_or_si256(_mm256_slli_epi16(d, 5), k);
    const __m256i high = _mm256_srli_epi16(d, 11);
    alignas(32) std::uint32_t index[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_unpacklo_epi16(low, high));
    _mm256_store_si256(reinterpret_cast<__m256i*>(index + 8), _mm256_unpackhi_epi16(low, high));
    // Each entry read straight into its lane.
    const auto entry = [&](int q) { return table[index[q]]; };
    __m128i first = _mm_cvtsi32_si128(entry(0));
    first = _mm_insert_epi16(first, entry(1), 1);
    first = _mm_insert_epi16(first, entry(2), 2);
    first = _mm_insert_epi16(first, entry(3), 3);
    first = _mm_insert_epi16(first, entry(8), 4);
    first = _mm_insert_epi16(first, entry(9), 5);
    first = _mm_insert_epi16(first, entry(10), 6);
    first = _mm_insert_epi16(first, entry(11), 7);
    __m128i second = _mm_cvtsi32_si128(entry(4));
    second = _mm_insert_epi16(second, entry(5), 1);
    second = _mm_insert_epi16(second, entry(6), 2);
    second = _mm_insert_epi16(second, entry(7), 3);
    second = _mm_insert_epi16(second, entry(12), 4);
    second = _mm_insert_epi16(second, entry(13), 5);
    second = _mm_insert_epi16(second, entry(14), 6);
    second = _mm_insert_epi16(second, entry(15), 7);
    const __m256i result = _mm256_set_m128i(second, first);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(result, d, _mm256_cmpeq_epi16(k, zero)));
  }
  scalar::blendFlareRow(pixels + j, sprite + j, count - j, table);
}
#endif
