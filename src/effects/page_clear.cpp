// The page clear's reference kernel: the pixels zeroed by the C library.
#include "effects/page_clear.h"

#include <cstring>

#include "effects/simd_kernels.h"

void effects::scalar::clearPixels(RGB565* pixels, std::size_t count) {
  std::memset(pixels, 0, count * sizeof(RGB565));
}
