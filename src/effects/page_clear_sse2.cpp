// The page clear on the SSE2 path: the C library's, as the scalar kernel.
#include "effects/page_clear.h"
#include "effects/simd_kernels.h"

// 16-byte stores took longer than the library's string store (0.95 against 0.73 µs a
// page); the AVX2 form's 32-byte stores are faster than it.
void effects::sse2::clearPixels(RGB565* pixels, std::size_t count) {
  scalar::clearPixels(pixels, count);
}
