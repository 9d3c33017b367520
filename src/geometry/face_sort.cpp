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
// The keys of at most this many faces split into two digits of 16-bit parts (splitDigits).
constexpr std::size_t maxSplitFaces = std::size_t{1} << 16;

// Exclusive prefix sums in place: each count becomes the first slot of its digit's run.
void exclusiveSums(std::uint32_t* counts, std::size_t size) {
  std::uint32_t start = 0;
  for (std::size_t b = 0; b < size; ++b) {
    const std::uint32_t run = counts[b];
    counts[b] = start;
    start += run;
  }
}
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

void geometry::scalar::splitDigits(const std::uint32_t* keys, std::size_t count, int lowBits,
                                   std::uint16_t* low, std::uint32_t* records) {
  const std::uint32_t lowMask = (1u << lowBits) - 1u;
  for (std::size_t i = 0; i < count; ++i) {
    low[i] = static_cast<std::uint16_t>(keys[i] & lowMask);
    records[i] = static_cast<std::uint32_t>(i) << 16 | keys[i] >> lowBits;
  }
}

void geometry::scalar::digitStarts(const std::uint16_t* low, const std::uint32_t* records,
                                   std::size_t count, std::uint32_t* lowStarts,
                                   std::size_t lowBuckets, std::uint32_t* highStarts,
                                   std::size_t highBuckets) {
  std::fill_n(lowStarts, lowBuckets, 0u);
  std::fill_n(highStarts, highBuckets, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    ++lowStarts[low[i]];
    ++highStarts[records[i] & 0xFFFFu];
  }
  exclusiveSums(lowStarts, lowBuckets);
  exclusiveSums(highStarts, highBuckets);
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
  const GeometryKernels& kernels = activeGeometryKernels();
  const std::uint32_t span = kernels.depthKeys(faces, n, keys);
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

  if (passes == 2 && n <= maxSplitFaces) {
    // A frame's face mesh: both digits and the index in 16-bit parts, split and counted
    // by the kernels, so that each pass reads its digits in sequence with no shifts by a
    // count of its own.
    if (scratch.lowDigits.size() < n) scratch.lowDigits.resize(n);
    if (scratch.narrowRecords.size() < n) scratch.narrowRecords.resize(n);
    if (scratch.sortedRecords.size() < n) scratch.sortedRecords.resize(n);
    std::uint16_t* low = scratch.lowDigits.data();
    std::uint32_t* records = scratch.narrowRecords.data();
    std::uint32_t* sorted = scratch.sortedRecords.data();
    std::uint32_t* lowStarts = scratch.histograms.data();
    std::uint32_t* highStarts = lowStarts + maxBuckets;
    kernels.splitDigits(keys, n, digitBits, low, records);
    kernels.digitStarts(low, records, n, lowStarts, buckets[0], highStarts, buckets[1]);
    // Four records a step, in order (a step's records may share a run), then the rest.
    const auto byLow = [&](std::size_t i) { sorted[lowStarts[low[i]]++] = records[i]; };
    const auto byHigh = [&](std::size_t j) {
      const std::uint32_t record = sorted[j];
      order[highStarts[record & 0xFFFFu]++] = static_cast<std::int32_t>(record >> 16);
    };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      byLow(i);
      byLow(i + 1);
      byLow(i + 2);
      byLow(i + 3);
    }
    for (; i < n; ++i) byLow(i);
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
      byHigh(j);
      byHigh(j + 1);
      byHigh(j + 2);
      byHigh(j + 3);
    }
    for (; j < n; ++j) byHigh(j);
    return;
  }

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
  for (int d = 0; d < passes; ++d) exclusiveSums(bucket[d], buckets[d]);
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
