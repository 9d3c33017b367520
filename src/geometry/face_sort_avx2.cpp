// The face sort on AVX2: depth keys, digits and their runs' starts, eight at a time.
#include "base/x86_vectors.h"
#include "geometry/face_sort.h"
#include "geometry/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
namespace {
QUORVANE_AVX2 void clearCounts(std::uint32_t* counts, std::size_t size) {
  std::size_t b = 0;
  for (; b + 8 <= size; b += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts + b), _mm256_setzero_si256());
  for (; b < size; ++b) counts[b] = 0;
}

// Exclusive prefix sums in place, eight counts a step: the inclusive sums of each half
// by two shifted adds, the low half's total added to the high half, the sum of the steps
// before added to all; less the counts themselves, the sums before each.
QUORVANE_AVX2 void exclusiveSums(std::uint32_t* counts, std::size_t size) {
  __m256i before = _mm256_setzero_si256();
  const __m256i last = _mm256_set1_epi32(7);
  std::size_t b = 0;
  for (; b + 8 <= size; b += 8) {
    __m256i* at = reinterpret_cast<__m256i*>(counts + b);
    const __m256i run = _mm256_loadu_si256(at);
    __m256i sum = _mm256_add_epi32(run, _mm256_slli_si256(run, 4));
    sum = _mm256_add_epi32(sum, _mm256_slli_si256(sum, 8));
    const __m256i lowTotal = _mm256_shuffle_epi32(sum, 0xFF);  // lane 3 of each half
    sum = _mm256_add_epi32(sum, _mm256_permute2x128_si256(lowTotal, lowTotal, 0x08));
    sum = _mm256_add_epi32(sum, before);
    _mm256_storeu_si256(at, _mm256_sub_epi32(sum, run));
    before = _mm256_permutevar8x32_epi32(sum, last);
  }
  std::uint32_t start = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(before));
  for (; b < size; ++b) {
    const std::uint32_t run = counts[b];
    counts[b] = start;
    start += run;
  }
}
}  // namespace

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

QUORVANE_AVX2 void geometry::avx2::splitDigits(const std::uint32_t* keys, std::size_t count,
                                               int lowBits, std::uint16_t* low,
                                               std::uint32_t* records) {
  const __m256i lowMask = _mm256_set1_epi32(static_cast<int>((1u << lowBits) - 1u));
  const __m256i step = _mm256_set1_epi32(8 << 16);
  __m256i index =
      _mm256_setr_epi32(0, 1 << 16, 2 << 16, 3 << 16, 4 << 16, 5 << 16, 6 << 16, 7 << 16);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i key = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(records + i),
                        _mm256_or_si256(index, _mm256_srli_epi32(key, lowBits)));
    // The low digits (below 2^16) packed to 16 bits: lanes 0-3 and 4-7 end in the
    // low 64 bits of each half, which the permutation brings together.
    const __m256i digits = _mm256_and_si256(key, lowMask);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(digits, digits), 0b1000);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(low + i), _mm256_castsi256_si128(packed));
    index = _mm256_add_epi32(index, step);
  }
  // The last few by the scalar kernel, which numbers its records from 0.
  const std::size_t first = i;
  scalar::splitDigits(keys + first, count - first, lowBits, low + first, records + first);
  for (; i < count; ++i) records[i] += static_cast<std::uint32_t>(first) << 16;
}

QUORVANE_AVX2 void geometry::avx2::digitStarts(const std::uint16_t* low,
                                               const std::uint32_t* records, std::size_t count,
                                               std::uint32_t* lowStarts, std::size_t lowBuckets,
                                               std::uint32_t* highStarts, std::size_t highBuckets) {
  clearCounts(lowStarts, lowBuckets);
  clearCounts(highStarts, highBuckets);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    ++lowStarts[low[i]];
    ++highStarts[records[i] & 0xFFFFu];
    ++lowStarts[low[i + 1]];
    ++highStarts[records[i + 1] & 0xFFFFu];
    ++lowStarts[low[i + 2]];
    ++highStarts[records[i + 2] & 0xFFFFu];
    ++lowStarts[low[i + 3]];
    ++highStarts[records[i + 3] & 0xFFFFu];
  }
  for (; i < count; ++i) {
    ++lowStarts[low[i]];
    ++highStarts[records[i] & 0xFFFFu];
  }
  exclusiveSums(lowStarts, lowBuckets);
  exclusiveSums(highStarts, highBuckets);
}

#endif
