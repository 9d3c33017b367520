// clearPixels: a run of pixels set to black, the frame's page clear.
#pragma once

#include <cstddef>

#include "state/back_buffer.h"

// Sets count pixels from pixels to 0 on the path in force (simd_kernels.h); every path
// writes the same zeros.
void clearPixels(RGB565* pixels, std::size_t count);
