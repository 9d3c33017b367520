// The page clear on AVX2: 128 bytes of zeros a step, in four plain stores.
#include "base/x86_vectors.h"
#include "effects/page_clear.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
// The C library clears a page with a string store, which counts as one instruction a byte
// where instructions are counted; these stores make the same zeros, a little faster.
QUORVANE_AVX2 void effects::avx2::clearPixels(RGB565* pixels, std::size_t count) {
  const __m256i zero = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    __m256i* at = reinterpret_cast<__m256i*>(pixels + i);
    _mm256_storeu_si256(at, zero);
    _mm256_storeu_si256(at + 1, zero);
    _mm256_storeu_si256(at + 2, zero);
    _mm256_storeu_si256(at + 3, zero);
  }
  for (; i < count; ++i) pixels[i] = 0;
}
#endif
