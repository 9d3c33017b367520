// The x86 vector intrinsics, and QUORVANE_AVX2: the attribute that compiles one function for AVX2.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
// Only the function it marks may use AVX2 instructions; callers reach it only
// when activeSimdPath() found the CPU able to run them. It enables AVX2 alone,
// never FMA, so no fused multiply-add can change a result.
#define QUORVANE_AVX2 __attribute__((target("avx2")))
#define QUORVANE_VECTOR_FORMS 1
#elif defined(__wasm_simd128__)
// The page's SIMD128 build: the toolchain turns the SSE2 intrinsics into WebAssembly
// vector instructions, and the AVX2 ones run on pairs of them, with the same bits.
#include <emmintrin.h>

#include "base/avx2_on_simd128.h"
#define QUORVANE_AVX2
#define QUORVANE_VECTOR_FORMS 1
#else
#define QUORVANE_VECTOR_FORMS 0  // the scalar forms only
#endif
