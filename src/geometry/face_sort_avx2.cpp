// The depth keys of the face sort on AVX2, eight faces at a time.
#include "base/x86_vectors.h"
#include "geometry/face_sort.h"
#include "geometry/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
QUORVANE_AVX2 std::uint32_t geometry::avx2::depthKeys(const MeshFace* faces, std::size_t n,
                                                      std::uint32_t* keys) {
  // The depth is word 6 of each seven-word face record.
  static_assert(sizeof(MeshFace) == 7 * 4 && offsetof(MeshFace, depth) == 6 * 4);
  // Eight records are 56 words, seven vectors; face k's depth is word 7k + 6,
  // lane (7k + 6) % 8 of vector (7k + 6) / 8: lanes 6, 5, 4, 3, 2, 1 of
  // vectors 0 to 5 and lanes 0 and 7 of vector 6. One blend per vector gathers
  // them, one permutation puts face k in lane k.
  const float* words = reinterpret_cast<const float*>(faces);
  const __m256i order = _mm256_setr_epi32(6, 5, 4, 3, 2, 1, 0, 7);
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF), infinity = _mm256_set1_epi32(0x7F800000);
  __m256i low = _mm256_set1_epi32(-1), high = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const float* at = words + 7 * i;
    __m256 picked = _mm256_loadu_ps(at);                                     // lane 6
    picked = _mm256_blend_ps(picked, _mm256_loadu_ps(at + 8), 0b00100000);   // lane 5
    picked = _mm256_blend_ps(picked, _mm256_loadu_ps(at + 16), 0b00010000);  // lane 4
    picked = _mm256_blend_ps(picked, _mm256_loadu_ps(at + 24), 0b00001000);  // lane 3
    picked = _mm256_blend_ps(picked, _mm256_loadu_ps(at + 32), 0b00000100);  // lane 2
    picked = _mm256_blend_ps(picked, _mm256_loadu_ps(at + 40), 0b00000010);  // lane 1
    picked = _mm256_blend_ps(picked, _mm256_loadu_ps(at + 48), 0b10000001);  // lanes 0, 7
    const __m256i bits = _mm256_permutevar8x32_epi32(_mm256_castps_si256(picked), order);
    // descendingDepthKey lane by lane: NaN (magnitude above the infinity's,
    // both below 2^31 so the signed compare holds) takes all ones; a negative
    // float (all-ones sign mask) loses one, a non-negative one has its low 31 bits flipped.
    const __m256i nan = _mm256_cmpgt_epi32(_mm256_and_si256(bits, magnitude), infinity);
    const __m256i negative = _mm256_srai_epi32(bits, 31);
    const __m256i key =
        _mm256_or_si256(_mm256_blendv_epi8(_mm256_xor_si256(bits, magnitude),
                                           _mm256_add_epi32(bits, negative), negative),
                        nan);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + i), key);
    low = _mm256_min_epu32(low, key);
    high = _mm256_max_epu32(high, key);
  }
  alignas(32) std::uint32_t lows[8], highs[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lows), low);
  _mm256_store_si256(reinterpret_cast<__m256i*>(highs), high);
  std::uint32_t lowest = 0xFFFFFFFFu, highest = 0;
  for (int k = 0; k < 8; ++k) {
    lowest = lows[k] < lowest ? lows[k] : lowest;
    highest = highs[k] > highest ? highs[k] : highest;
  }
  for (; i < n; ++i) {
    const std::uint32_t key = descendingDepthKey(faces[i].depth);
    lowest = key < lowest ? key : lowest;
    highest = key > highest ? key : highest;
    keys[i] = key;
  }

  const __m256i bias = _mm256_set1_epi32(static_cast<int>(lowest));
  i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i* at = reinterpret_cast<__m256i*>(keys + i);
    _mm256_storeu_si256(at, _mm256_sub_epi32(_mm256_loadu_si256(at), bias));
  }
  for (; i < n; ++i) keys[i] -= lowest;
  return n == 0 ? 0 : highest - lowest;
}

#endif
