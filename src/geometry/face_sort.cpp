// Least-significant-digit radix sort of (key, index) pairs over the keys' own range.
#include "geometry/face_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <utility>

namespace {
constexpr int maxPasses = 3;
constexpr int maxDigitBits = 12;
constexpr std::size_t maxBuckets = std::size_t{1} << maxDigitBits;
}  // namespace

void sortFacesByDepth(const MeshFace* faces, std::int32_t count, std::int32_t* order,
                      FaceSortScratch& scratch) {
  if (count <= 0) return;
  const std::size_t n = static_cast<std::size_t>(count);
  if (scratch.items.size() < n) {
    scratch.items.resize(n);
    scratch.spare.resize(n);
  }
  std::uint64_t* source = scratch.items.data();
  std::uint64_t* target = scratch.spare.data();

  // Each item holds its key in the high half and its face index in the low half.
  std::uint32_t lowest = 0xFFFFFFFFu, highest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t key = descendingDepthKey(faces[i].depth);
    lowest = key < lowest ? key : lowest;
    highest = key > highest ? key : highest;
    source[i] = (static_cast<std::uint64_t>(key) << 32) | i;
  }
  // Sorting on key - lowest orders the same; a frame's depths span few key
  // bits, so two passes of up to 12 bits usually cover them, at most three.
  const int keyBits = std::bit_width(highest - lowest);
  if (keyBits == 0) {
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(i);
    return;
  }
  const int passes = keyBits <= maxDigitBits ? 1 : keyBits <= 2 * maxDigitBits ? 2 : 3;
  const int digitBits = (keyBits + passes - 1) / passes;
  const std::uint32_t digitMask = (1u << digitBits) - 1u;
  const std::size_t buckets = std::size_t{1} << digitBits;

  std::array<std::array<std::uint32_t, maxBuckets>, maxPasses> histogram;
  for (int d = 0; d < passes; ++d) std::fill_n(histogram[d].begin(), buckets, 0u);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t key = static_cast<std::uint32_t>(source[i] >> 32) - lowest;
    for (int d = 0; d < passes; ++d) ++histogram[d][(key >> (d * digitBits)) & digitMask];
  }

  for (int d = 0; d < passes; ++d) {
    const int shift = d * digitBits;
    std::uint32_t* bucket = histogram[d].data();
    // Exclusive prefix sums: the first slot of each digit's run.
    std::uint32_t start = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
      const std::uint32_t size = bucket[b];
      bucket[b] = start;
      start += size;
    }
    // Scattering in input order keeps equal digits in their order: the sort is stable.
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t key = static_cast<std::uint32_t>(source[i] >> 32) - lowest;
      target[bucket[(key >> shift) & digitMask]++] = source[i];
    }
    std::swap(source, target);
  }

  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(source[i] & 0xFFFFFFFFu);
}
