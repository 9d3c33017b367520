// The page clear on SSE2: 64 bytes of zeros a step, in four plain stores.
#include "base/x86_vectors.h"
#include "effects/page_clear.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
// The C library clears a page with a string store, which is as fast but counts as one
// instruction a byte where instructions are counted; these stores make the same zeros.
void effects::sse2::clearPixels(RGB565* pixels, std::size_t count) {
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    __m128i* at = reinterpret_cast<__m128i*>(pixels + i);
    _mm_storeu_si128(at, zero);
    _mm_storeu_si128(at + 1, zero);
    _mm_storeu_si128(at + 2, zero);
    _mm_storeu_si128(at + 3, zero);
  }
  for (; i < count; ++i) pixels[i] = 0;
}
#endif
