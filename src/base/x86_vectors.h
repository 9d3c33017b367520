// The x86 vector intrinsics, and QUORVANE_AVX2: the attribute that compiles one function for AVX2.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

// Only the function it marks may use AVX2 instructions; callers reach it only
// when activeSimdPath() found the CPU able to run them. It enables AVX2 alone,
// never FMA, so no fused multiply-add can change a result.
#define QUORVANE_AVX2 __attribute__((target("avx2")))
#endif
