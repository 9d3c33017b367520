// The AVX2 intrinsics the vector kernels use, on pairs of WebAssembly SIMD128 vectors, exactly.
//
// WebAssembly has 128-bit vectors only, and its compilers bring no AVX2 header. This one
// stands in for it in the page's SIMD128 build, so that the AVX2 forms of the kernels run
// there unchanged: a 256-bit vector is two 128-bit halves (low, high), and each intrinsic
// gives the bits x86 gives, lane by lane, also where WebAssembly's own instruction differs
// (blends by the top bit of each byte, shuffles within each 128-bit half, conversions that
// give 0x80000000 out of range, masked loads that touch only the lanes asked for).
// Only what the kernels use is here. The names are the platform's intrinsic names: this
// header is that platform header for a platform that has none.
#pragma once

#if defined(__wasm_simd128__)
#include <emmintrin.h>  // the 128-bit types, as the toolchain's SSE2 header defines them
#include <wasm_simd128.h>

#include <cstdint>
#include <utility>

struct __m256i {
  __m128i lo, hi;
};
struct __m256 {
  __m128i lo, hi;  // four floats each
};
struct __m256d {
  __m128i lo, hi;  // two doubles each
};

#define _CMP_LT_OQ 0x11
#define _CMP_GE_OQ 0x1D
#define _CMP_GT_OQ 0x1E

namespace avx2_on_simd128 {
using V = v128_t;
inline __m256i ints(V lo, V hi) { return {lo, hi}; }
inline __m256 floats(V lo, V hi) { return {lo, hi}; }
inline __m256d doubles(V lo, V hi) { return {lo, hi}; }
template <typename T, typename F>
inline T each(const T& a, F f) {
  return {f(a.lo), f(a.hi)};
}
template <typename T, typename F>
inline T each(const T& a, const T& b, F f) {
  return {f(a.lo, b.lo), f(a.hi, b.hi)};
}

// x86's truncating conversion of four floats: 0x80000000 for NaN and out of range.
// WebAssembly's saturating one already gives that below the range; above it and for
// NaN (where no ordered comparison holds) the lane is put right.
inline V truncateFloats(V x) {
  const V below = wasm_f32x4_lt(x, wasm_f32x4_splat(2147483648.0f));
  return wasm_v128_bitselect(wasm_i32x4_trunc_sat_f32x4(x), wasm_i32x4_splat(INT32_MIN), below);
}
// The same for two doubles, into the two low lanes (the others 0).
inline V truncateDoubles(V x) {
  const V below = wasm_f64x2_lt(x, wasm_f64x2_splat(2147483648.0));
  const V lanes = wasm_i32x4_shuffle(below, wasm_i32x4_splat(0), 0, 2, 4, 4);
  return wasm_v128_bitselect(wasm_i32x4_trunc_sat_f64x2_zero(x),
                             wasm_i32x4_make(INT32_MIN, INT32_MIN, 0, 0), lanes);
}
// A 128-bit half shifted up by n bytes, zeros shifted in: byte i from byte i - n.
template <int n, int... i>
inline V bytesUp(V a, std::integer_sequence<int, i...>) {
  return (V)__builtin_shufflevector((__i8x16)wasm_i32x4_splat(0), (__i8x16)a,
                                    (i < n ? 0 : 16 + i - n)...);
}
template <int n>
inline V shiftBytesUp(V a) {
  if constexpr (n > 15) {
    return wasm_i32x4_splat(0);
  } else {
    return bytesUp<n>(a, std::make_integer_sequence<int, 16>{});
  }
}
// A 128-bit half of permute2x128: control bits 0-1 pick a half of a or b, bit 3 zeroes.
inline V half(const __m256i& a, const __m256i& b, int control) {
  if (control & 8) return wasm_i32x4_splat(0);
  switch (control & 3) {
    case 0:
      return a.lo;
    case 1:
      return a.hi;
    case 2:
      return b.lo;
    default:
      return b.hi;
  }
}
}  // namespace avx2_on_simd128

// ---- Setting and moving ----------------------------------------------------------------
inline __m256i _mm256_setzero_si256() { return {wasm_i32x4_splat(0), wasm_i32x4_splat(0)}; }
inline __m256i _mm256_set1_epi32(int x) { return {wasm_i32x4_splat(x), wasm_i32x4_splat(x)}; }
inline __m256i _mm256_set1_epi16(short x) { return {wasm_i16x8_splat(x), wasm_i16x8_splat(x)}; }
inline __m256 _mm256_setzero_ps() { return {wasm_f32x4_splat(0.0f), wasm_f32x4_splat(0.0f)}; }
inline __m256 _mm256_set1_ps(float x) { return {wasm_f32x4_splat(x), wasm_f32x4_splat(x)}; }
inline __m256d _mm256_set1_pd(double x) { return {wasm_f64x2_splat(x), wasm_f64x2_splat(x)}; }
inline __m256i _mm256_setr_epi32(int e0, int e1, int e2, int e3, int e4, int e5, int e6, int e7) {
  return {wasm_i32x4_make(e0, e1, e2, e3), wasm_i32x4_make(e4, e5, e6, e7)};
}
inline __m256i _mm256_setr_epi8(char b0, char b1, char b2, char b3, char b4, char b5, char b6,
                                char b7, char b8, char b9, char b10, char b11, char b12, char b13,
                                char b14, char b15, char b16, char b17, char b18, char b19,
                                char b20, char b21, char b22, char b23, char b24, char b25,
                                char b26, char b27, char b28, char b29, char b30, char b31) {
  return {wasm_i8x16_make(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15),
          wasm_i8x16_make(b16, b17, b18, b19, b20, b21, b22, b23, b24, b25, b26, b27, b28, b29, b30,
                          b31)};
}
inline __m256i _mm256_setr_epi16(short e0, short e1, short e2, short e3, short e4, short e5,
                                 short e6, short e7, short e8, short e9, short e10, short e11,
                                 short e12, short e13, short e14, short e15) {
  return {wasm_i16x8_make(e0, e1, e2, e3, e4, e5, e6, e7),
          wasm_i16x8_make(e8, e9, e10, e11, e12, e13, e14, e15)};
}
inline __m256i _mm256_set_m128i(__m128i hi, __m128i lo) { return {lo, hi}; }
inline __m128i _mm256_castsi256_si128(__m256i a) { return a.lo; }
inline __m256i _mm256_castps_si256(__m256 a) { return {a.lo, a.hi}; }
inline __m256 _mm256_castsi256_ps(__m256i a) { return {a.lo, a.hi}; }
inline __m128d _mm256_castpd256_pd128(__m256d a) { return (__m128d)a.lo; }
inline int _mm256_cvtsi256_si32(__m256i a) { return wasm_i32x4_extract_lane(a.lo, 0); }
#define _mm256_extracti128_si256(a, imm) ((imm)&1 ? (a).hi : (a).lo)
#define _mm256_extractf128_pd(a, imm) ((__m128d)((imm)&1 ? (a).hi : (a).lo))
#define _mm256_permute2x128_si256(a, b, imm) \
  (__m256i{avx2_on_simd128::half((a), (b), (imm)), avx2_on_simd128::half((a), (b), (imm) >> 4)})

// ---- Loads and stores ----------------------------------------------------------------------
inline __m256i _mm256_loadu_si256(const __m256i* p) {
  return {wasm_v128_load(p), wasm_v128_load(reinterpret_cast<const char*>(p) + 16)};
}
inline __m256i _mm256_load_si256(const __m256i* p) { return _mm256_loadu_si256(p); }
inline __m256 _mm256_loadu_ps(const float* p) { return {wasm_v128_load(p), wasm_v128_load(p + 4)}; }
inline void _mm256_storeu_si256(__m256i* p, __m256i a) {
  wasm_v128_store(p, a.lo);
  wasm_v128_store(reinterpret_cast<char*>(p) + 16, a.hi);
}
inline void _mm256_store_si256(__m256i* p, __m256i a) { _mm256_storeu_si256(p, a); }
inline __m256i _mm256_loadu2_m128i(const __m128i* hi, const __m128i* lo) {
  return {wasm_v128_load(lo), wasm_v128_load(hi)};
}
inline __m256 _mm256_loadu2_m128(const float* hi, const float* lo) {
  return {wasm_v128_load(lo), wasm_v128_load(hi)};
}
inline void _mm256_storeu2_m128i(__m128i* hi, __m128i* lo, __m256i a) {
  wasm_v128_store(lo, a.lo);
  wasm_v128_store(hi, a.hi);
}
// Lanes whose mask has its top bit set are read; the others are 0 and never touched.
inline __m256i _mm256_maskload_epi32(const int* p, __m256i mask) {
  alignas(16) std::int32_t m[8], v[8];
  wasm_v128_store(m, mask.lo);
  wasm_v128_store(m + 4, mask.hi);
  for (int l = 0; l < 8; ++l) v[l] = m[l] < 0 ? p[l] : 0;
  return {wasm_v128_load(v), wasm_v128_load(v + 4)};
}
inline __m256i _mm256_i32gather_epi32(const int* base, __m256i index, int scale) {
  alignas(16) std::int32_t i[8], v[8];
  wasm_v128_store(i, index.lo);
  wasm_v128_store(i + 4, index.hi);
  for (int l = 0; l < 8; ++l) {
    v[l] = *reinterpret_cast<const int*>(reinterpret_cast<const char*>(base) +
                                         static_cast<std::intptr_t>(i[l]) * scale);
  }
  return {wasm_v128_load(v), wasm_v128_load(v + 4)};
}

// ---- Integer arithmetic, logic, comparisons ------------------------------------------------
#define QUORVANE_BINARY(name, type, op)                                              \
  inline type name(type a, type b) {                                                 \
    return avx2_on_simd128::each(a, b, [](v128_t x, v128_t y) { return op(x, y); }); \
  }
QUORVANE_BINARY(_mm256_add_epi32, __m256i, wasm_i32x4_add)
QUORVANE_BINARY(_mm256_sub_epi32, __m256i, wasm_i32x4_sub)
QUORVANE_BINARY(_mm256_mullo_epi32, __m256i, wasm_i32x4_mul)
QUORVANE_BINARY(_mm256_min_epi32, __m256i, wasm_i32x4_min)
QUORVANE_BINARY(_mm256_max_epi32, __m256i, wasm_i32x4_max)
QUORVANE_BINARY(_mm256_min_epu32, __m256i, wasm_u32x4_min)
QUORVANE_BINARY(_mm256_max_epu32, __m256i, wasm_u32x4_max)
QUORVANE_BINARY(_mm256_cmpgt_epi32, __m256i, wasm_i32x4_gt)
QUORVANE_BINARY(_mm256_cmpeq_epi32, __m256i, wasm_i32x4_eq)
QUORVANE_BINARY(_mm256_add_epi16, __m256i, wasm_i16x8_add)
QUORVANE_BINARY(_mm256_sub_epi16, __m256i, wasm_i16x8_sub)
QUORVANE_BINARY(_mm256_adds_epi16, __m256i, wasm_i16x8_add_sat)
QUORVANE_BINARY(_mm256_adds_epu8, __m256i, wasm_u8x16_add_sat)
QUORVANE_BINARY(_mm256_subs_epu16, __m256i, wasm_u16x8_sub_sat)
QUORVANE_BINARY(_mm256_subs_epi16, __m256i, wasm_i16x8_sub_sat)
QUORVANE_BINARY(_mm256_cmpeq_epi16, __m256i, wasm_i16x8_eq)
QUORVANE_BINARY(_mm256_and_si256, __m256i, wasm_v128_and)
QUORVANE_BINARY(_mm256_or_si256, __m256i, wasm_v128_or)
QUORVANE_BINARY(_mm256_xor_si256, __m256i, wasm_v128_xor)
QUORVANE_BINARY(_mm256_and_ps, __m256, wasm_v128_and)
QUORVANE_BINARY(_mm256_sub_ps, __m256, wasm_f32x4_sub)
QUORVANE_BINARY(_mm256_mul_ps, __m256, wasm_f32x4_mul)
QUORVANE_BINARY(_mm256_add_pd, __m256d, wasm_f64x2_add)
QUORVANE_BINARY(_mm256_sub_pd, __m256d, wasm_f64x2_sub)
QUORVANE_BINARY(_mm256_mul_pd, __m256d, wasm_f64x2_mul)
QUORVANE_BINARY(_mm256_div_pd, __m256d, wasm_f64x2_div)
#undef QUORVANE_BINARY
// ~a & b, as x86 has it (WebAssembly's andnot is a & ~b).
inline __m256i _mm256_andnot_si256(__m256i a, __m256i b) {
  return avx2_on_simd128::each(a, b, [](v128_t x, v128_t y) { return wasm_v128_andnot(y, x); });
}
// Byte by byte b where the mask byte's top bit is set, else a.
inline __m256i _mm256_blendv_epi8(__m256i a, __m256i b, __m256i mask) {
  return {wasm_v128_bitselect(b.lo, a.lo, wasm_i8x16_shr(mask.lo, 7)),
          wasm_v128_bitselect(b.hi, a.hi, wasm_i8x16_shr(mask.hi, 7))};
}
// Shifts by a count of 32 or more give 0 (or the sign), as x86's do.
inline __m256i _mm256_srli_epi32(__m256i a, int n) {
  if (n > 31) return _mm256_setzero_si256();
  return avx2_on_simd128::each(a, [n](v128_t x) { return wasm_u32x4_shr(x, n); });
}
inline __m256i _mm256_srai_epi32(__m256i a, int n) {
  const int count = n > 31 ? 31 : n;
  return avx2_on_simd128::each(a, [count](v128_t x) { return wasm_i32x4_shr(x, count); });
}
inline __m256i _mm256_slli_epi32(__m256i a, int n) {
  if (n > 31) return _mm256_setzero_si256();
  return avx2_on_simd128::each(a, [n](v128_t x) { return wasm_i32x4_shl(x, n); });
}
inline __m256i _mm256_srai_epi16(__m256i a, int n) {
  const int count = n > 15 ? 15 : n;
  return avx2_on_simd128::each(a, [count](v128_t x) { return wasm_i16x8_shr(x, count); });
}
inline __m256i _mm256_slli_epi16(__m256i a, int n) {
  if (n > 15) return _mm256_setzero_si256();
  return avx2_on_simd128::each(a, [n](v128_t x) { return wasm_i16x8_shl(x, n); });
}
inline __m256i _mm256_srli_epi16(__m256i a, int n) {
  if (n > 15) return _mm256_setzero_si256();
  return avx2_on_simd128::each(a, [n](v128_t x) { return wasm_u16x8_shr(x, n); });
}
inline int _mm256_movemask_ps(__m256 a) {
  return static_cast<int>(wasm_i32x4_bitmask(a.lo) | wasm_i32x4_bitmask(a.hi) << 4);
}

// ---- Widening and narrowing ---------------------------------------------------------------
inline __m256i _mm256_cvtepi16_epi32(__m128i a) {
  return {wasm_i32x4_extend_low_i16x8(a), wasm_i32x4_extend_high_i16x8(a)};
}
inline __m256i _mm256_cvtepu8_epi16(__m128i a) {
  return {wasm_u16x8_extend_low_u8x16(a), wasm_u16x8_extend_high_u8x16(a)};
}
// Within each half: a's four words, then b's, saturated to 16 bits (unsigned, signed).
inline __m256i _mm256_packus_epi32(__m256i a, __m256i b) {
  return {wasm_u16x8_narrow_i32x4(a.lo, b.lo), wasm_u16x8_narrow_i32x4(a.hi, b.hi)};
}
inline __m256i _mm256_packs_epi32(__m256i a, __m256i b) {
  return {wasm_i16x8_narrow_i32x4(a.lo, b.lo), wasm_i16x8_narrow_i32x4(a.hi, b.hi)};
}
// Products of 16-bit lanes summed in pairs into 32 bits; only (-32768)^2 twice wraps, to
// 0x80000000, in both.
inline __m256i _mm256_madd_epi16(__m256i a, __m256i b) {
  return {wasm_i32x4_dot_i16x8(a.lo, b.lo), wasm_i32x4_dot_i16x8(a.hi, b.hi)};
}

// ---- Permutes across the halves ------------------------------------------------------------
// 64-bit lane k from lane (imm >> 2k) & 3; lanes 0-3 are the low half's two, the high half's two.
#define _mm256_permute4x64_epi64(a, imm)                                  \
  (__m256i{wasm_i64x2_shuffle((a).lo, (a).hi, (imm)&3, ((imm) >> 2) & 3), \
           wasm_i64x2_shuffle((a).lo, (a).hi, ((imm) >> 4) & 3, ((imm) >> 6) & 3)})
// 32-bit lane k from lane index[k] & 7: each half swizzles the bytes of both halves, a
// byte index past a half giving 0 there.
inline __m256i _mm256_permutevar8x32_epi32(__m256i a, __m256i index) {
  const auto bytes = [](v128_t lanes) {
    const v128_t first = wasm_i32x4_shl(wasm_v128_and(lanes, wasm_i32x4_splat(7)), 2);
    return wasm_i32x4_add(wasm_i32x4_mul(first, wasm_i32x4_splat(0x01010101)),
                          wasm_i32x4_splat(0x03020100));
  };
  const auto pick = [&a](v128_t at) {
    return wasm_v128_or(wasm_i8x16_swizzle(a.lo, at),
                        wasm_i8x16_swizzle(a.hi, wasm_i8x16_sub(at, wasm_i8x16_splat(16))));
  };
  return {pick(bytes(index.lo)), pick(bytes(index.hi))};
}
// Each 128-bit half shifted up by imm bytes, zeros shifted in.
#define _mm256_slli_si256(a, imm)                        \
  (__m256i{avx2_on_simd128::shiftBytesUp<(imm)>((a).lo), \
           avx2_on_simd128::shiftBytesUp<(imm)>((a).hi)})
#define _mm256_blend_epi32(a, b, imm) _mm256_castps_si256(_mm256_blend_ps((a), (b), (imm)))
// 32-bit lane k from b where bit k of imm is set, else from a.
#define _mm256_blend_ps(a, b, imm)                                                                 \
  (__m256{wasm_i32x4_shuffle((a).lo, (b).lo, (imm)&1 ? 4 : 0, (imm)&2 ? 5 : 1, (imm)&4 ? 6 : 2,    \
                             (imm)&8 ? 7 : 3),                                                     \
          wasm_i32x4_shuffle((a).hi, (b).hi, (imm)&16 ? 4 : 0, (imm)&32 ? 5 : 1, (imm)&64 ? 6 : 2, \
                             (imm)&128 ? 7 : 3)})

// ---- Shuffles within each 128-bit half ---------------------------------------------------
#define QUORVANE_HALVES(a, b, shuffle) \
  { shuffle((a).lo, (b).lo), shuffle((a).hi, (b).hi) }
#define QUORVANE_LOW16(x, y) wasm_i16x8_shuffle(x, y, 0, 8, 1, 9, 2, 10, 3, 11)
#define QUORVANE_HIGH16(x, y) wasm_i16x8_shuffle(x, y, 4, 12, 5, 13, 6, 14, 7, 15)
#define QUORVANE_LOW32(x, y) wasm_i32x4_shuffle(x, y, 0, 4, 1, 5)
#define QUORVANE_HIGH32(x, y) wasm_i32x4_shuffle(x, y, 2, 6, 3, 7)
#define QUORVANE_LOW64(x, y) wasm_i64x2_shuffle(x, y, 0, 2)
#define QUORVANE_HIGH64(x, y) wasm_i64x2_shuffle(x, y, 1, 3)
inline __m256i _mm256_unpacklo_epi32(__m256i a, __m256i b) {
  return QUORVANE_HALVES(a, b, QUORVANE_LOW32);
}
inline __m256i _mm256_unpackhi_epi32(__m256i a, __m256i b) {
  return QUORVANE_HALVES(a, b, QUORVANE_HIGH32);
}
inline __m256i _mm256_unpacklo_epi64(__m256i a, __m256i b) {
  return QUORVANE_HALVES(a, b, QUORVANE_LOW64);
}
inline __m256i _mm256_unpackhi_epi64(__m256i a, __m256i b) {
  return QUORVANE_HALVES(a, b, QUORVANE_HIGH64);
}
inline __m256i _mm256_unpacklo_epi16(__m256i a, __m256i b) {
  return QUORVANE_HALVES(a, b, QUORVANE_LOW16);
}
inline __m256i _mm256_unpackhi_epi16(__m256i a, __m256i b) {
  return QUORVANE_HALVES(a, b, QUORVANE_HIGH16);
}
inline __m256 _mm256_unpacklo_ps(__m256 a, __m256 b) {
  return QUORVANE_HALVES(a, b, QUORVANE_LOW32);
}
inline __m256 _mm256_unpackhi_ps(__m256 a, __m256 b) {
  return QUORVANE_HALVES(a, b, QUORVANE_HIGH32);
}
#define _mm256_shuffle_ps(a, b, imm)                                                            \
  (__m256{wasm_i32x4_shuffle((a).lo, (b).lo, (imm)&3, ((imm) >> 2) & 3, (((imm) >> 4) & 3) + 4, \
                             (((imm) >> 6) & 3) + 4),                                           \
          wasm_i32x4_shuffle((a).hi, (b).hi, (imm)&3, ((imm) >> 2) & 3, (((imm) >> 4) & 3) + 4, \
                             (((imm) >> 6) & 3) + 4)})
#define _mm256_shuffle_epi32(a, imm)                                                       \
  (__m256i{wasm_i32x4_shuffle((a).lo, (a).lo, (imm)&3, ((imm) >> 2) & 3, ((imm) >> 4) & 3, \
                              ((imm) >> 6) & 3),                                           \
           wasm_i32x4_shuffle((a).hi, (a).hi, (imm)&3, ((imm) >> 2) & 3, ((imm) >> 4) & 3, \
                              ((imm) >> 6) & 3)})
// Each byte from the byte of its own half named by the control's low four bits, or 0
// where the control byte's top bit is set.
inline __m256i _mm256_shuffle_epi8(__m256i a, __m256i control) {
  const v128_t keep = wasm_i8x16_splat(static_cast<std::int8_t>(0x8F));
  return {wasm_i8x16_swizzle(a.lo, wasm_v128_and(control.lo, keep)),
          wasm_i8x16_swizzle(a.hi, wasm_v128_and(control.hi, keep))};
}

// ---- Floating point ------------------------------------------------------------------------
// Ordered comparisons: false where either side is NaN.
#define _mm256_cmp_ps(a, b, predicate)                                        \
  ((predicate) == _CMP_GT_OQ                                                  \
       ? __m256{wasm_f32x4_gt((a).lo, (b).lo), wasm_f32x4_gt((a).hi, (b).hi)} \
   : (predicate) == _CMP_LT_OQ                                                \
       ? __m256{wasm_f32x4_lt((a).lo, (b).lo), wasm_f32x4_lt((a).hi, (b).hi)} \
       : __m256{wasm_f32x4_ge((a).lo, (b).lo), wasm_f32x4_ge((a).hi, (b).hi)})
inline __m256i _mm256_cvttps_epi32(__m256 a) {
  return {avx2_on_simd128::truncateFloats(a.lo), avx2_on_simd128::truncateFloats(a.hi)};
}
inline __m256 _mm256_sqrt_ps(__m256 a) { return {wasm_f32x4_sqrt(a.lo), wasm_f32x4_sqrt(a.hi)}; }
// x86's a > b ? a : b: b where either is NaN, and of two zeros.
inline __m256 _mm256_max_ps(__m256 a, __m256 b) {
  return {wasm_v128_bitselect(a.lo, b.lo, wasm_f32x4_gt(a.lo, b.lo)),
          wasm_v128_bitselect(a.hi, b.hi, wasm_f32x4_gt(a.hi, b.hi))};
}
inline __m256 _mm256_cvtepi32_ps(__m256i a) {
  return {wasm_f32x4_convert_i32x4(a.lo), wasm_f32x4_convert_i32x4(a.hi)};
}
inline __m256d _mm256_cvtepi32_pd(__m128i a) {
  return {wasm_f64x2_convert_low_i32x4(a),
          wasm_f64x2_convert_low_i32x4(wasm_i64x2_shuffle(a, a, 1, 1))};
}
inline __m128i _mm256_cvttpd_epi32(__m256d a) {
  return wasm_i64x2_shuffle(avx2_on_simd128::truncateDoubles(a.lo),
                            avx2_on_simd128::truncateDoubles(a.hi), 0, 2);
}
inline __m256d _mm256_cvtps_pd(__m128 a) {
  const v128_t v = (v128_t)a;
  return {wasm_f64x2_promote_low_f32x4(v),
          wasm_f64x2_promote_low_f32x4(wasm_i64x2_shuffle(v, v, 1, 1))};
}
inline __m128 _mm256_cvtpd_ps(__m256d a) {
  return (__m128)wasm_i64x2_shuffle(wasm_f32x4_demote_f64x2_zero(a.lo),
                                    wasm_f32x4_demote_f64x2_zero(a.hi), 0, 2);
}

#undef QUORVANE_HALVES
#undef QUORVANE_LOW16
#undef QUORVANE_HIGH16
#undef QUORVANE_LOW32
#undef QUORVANE_HIGH32
#undef QUORVANE_LOW64
#undef QUORVANE_HIGH64
#endif
