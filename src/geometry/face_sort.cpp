// Least-significant-digit radix sort of face indices by depth key, over the keys' own range.
#include "geometry/face_sort.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "geometry/simd_kernels.h"

namespace {
constexpr int maxPasses = 3;
constexpr int maxDigitBits = 12;
constexpr std::size_t maxBuckets = std::size_t{1} << maxDigitBits;
}  // namespace

std::uint32_t geometry::scalar::depthKeys(const MeshFace* faces, std::size_t count,
                                          std::uint32_t* keys) {
  std::uint32_t lowest = 0xFFFFFFFFu, highest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t key = descendingDepthKey(faces[i].depth);
    lowest = key < lowest ? key : lowest;
    highest = key > highest ? key : highest;
    keys[i] = key;
  }
  for (std::size_t i = 0; i < count; ++i) keys[i] -= lowest;
  return count == 0 ? 0 : highest - lowest;
}

void sortFacesByDepth(const MeshFace* faces, std::int32_t count, std::int32_t* order,
                      FaceSortScratch& scratch) {
  if (count <= 0) return;
  const std::size_t n = static_cast<std::size_t>(count);
  if (scratch.keys.size() < n) scratch.keys.resize(n);
  if (scratch.histograms.size() < maxPasses * maxBuckets) {
    scratch.histograms.resize(maxPasses * maxBuckets);
  }
  std::uint32_t* keys = scratch.keys.data();

  // Sorting on key - lowest orders the same; a frame's depths span few key
  // bits, so two passes of up to 12 bits usually cover them, at most three.
  const std::uint32_t span = activeGeometryKernels().depthKeys(faces, n, keys);
  const int keyBits = static_cast<int>(std::bit_width(span));  // 0..32
  if (keyBits == 0) {
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(i);
    return;
  }
  const int passes = keyBits <= maxDigitBits ? 1 : keyBits <= 2 * maxDigitBits ? 2 : 3;
  const int digitBits = (keyBits + passes - 1) / passes;
  const std::uint32_t digitMask = (1u << digitBits) - 1u;
  // The last digit holds what is left of the key's bits: no more buckets than
  // its values need be cleared and summed.
  std::size_t buckets[maxPasses];
  for (int d = 0; d < passes; ++d)
    buckets[d] = std::size_t{1} << std::min(digitBits, keyBits - d * digitBits);

  std::uint32_t* bucket[maxPasses];
  for (int d = 0; d < passes; ++d) {
    bucket[d] = scratch.histograms.data() + static_cast<std::size_t>(d) * maxBuckets;
    std::fill_n(bucket[d], buckets[d], 0u);
  }
  if (passes == 2) {
    for (std::size_t i = 0; i < n; ++i) {
      ++bucket[0][keys[i] & digitMask];
      ++bucket[1][keys[i] >> digitBits];
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      for (int d = 0; d < passes; ++d) ++bucket[d][(keys[i] >> (d * digitBits)) & digitMask];
    }
  }
  // Exclusive prefix sums: the first slot of each digit's run.
  for (int d = 0; d < passes; ++d) {
    std::uint32_t start = 0;
    for (std::size_t b = 0; b < buckets[d]; ++b) {
      const std::uint32_t size = bucket[d][b];
      bucket[d][b] = start;
      start += size;
    }
  }
  // Each pass scatters in the current order, so equal digits keep their order
  // and the sort is stable. Between passes each face travels as one record
  // holding what the later passes need of its key above its index, so a pass
  // reads its digits in sequence rather than looking them up by index; the
  // last pass keeps the index alone.
  if (passes == 1) {
    for (std::size_t i = 0; i < n; ++i) order[bucket[0][keys[i]]++] = static_cast<std::int32_t>(i);
    return;
  }
  const int indexBits = static_cast<int>(std::bit_width(n - 1));  // 1..31
  if (passes == 2 && keyBits - digitBits + indexBits <= 32) {
    // The second digit and the index share one word: a frame's face mesh
    // needs 24 bits of it, and the records take no more room than the order.
    if (scratch.narrowRecords.size() < n) scratch.narrowRecords.resize(n);
    std::uint32_t* records = scratch.narrowRecords.data();
    for (std::size_t i = 0; i < n; ++i) {
      records[bucket[0][keys[i] & digitMask]++] =
          (keys[i] >> digitBits) << indexBits | static_cast<std::uint32_t>(i);
    }
    const std::uint32_t indexMask = (1u << indexBits) - 1u;
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint32_t record = records[j];
      order[bucket[1][record >> indexBits]++] = static_cast<std::int32_t>(record & indexMask);
    }
    return;
  }
  if (scratch.records.size() < n) {
    scratch.records.resize(n);
    scratch.spareRecords.resize(n);
  }
  std::uint64_t* to = scratch.records.data();
  for (std::size_t i = 0; i < n; ++i)
    to[bucket[0][keys[i] & digitMask]++] = std::uint64_t{keys[i]} << 32 | i;
  for (int d = 1; d < passes; ++d) {
    const std::uint64_t* from = to;
    to = to == scratch.records.data() ? scratch.spareRecords.data() : scratch.records.data();
    const int shift = 32 + d * digitBits;
    std::uint32_t* slot = bucket[d];
    if (d == passes - 1) {
      for (std::size_t j = 0; j < n; ++j) {
        const std::uint64_t record = from[j];
        order[slot[(record >> shift) & digitMask]++] =
            static_cast<std::int32_t>(record & 0xFFFFFFFFu);
      }
    } else {
      for (std::size_t j = 0; j < n; ++j) {
        const std::uint64_t record = from[j];
        to[slot[(record >> shift) & digitMask]++] = record;
      }
    }
  }
}
