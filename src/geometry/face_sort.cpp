// Three-pass least-significant-digit radix sort of (key, index) pairs.
#include "geometry/face_sort.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {
// 11 + 11 + 10 bits cover the 32-bit key in three passes.
constexpr int digitShift[3] = {0, 11, 22};
constexpr std::uint32_t digitMask[3] = {0x7FF, 0x7FF, 0x3FF};
constexpr std::size_t bucketCount = 2048;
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

  // Each item holds its key in the high half and its face index in the low
  // half; all three digit histograms are gathered in one pass.
  std::array<std::array<std::uint32_t, bucketCount>, 3> histogram{};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t key = descendingDepthKey(faces[i].depth);
    source[i] = (static_cast<std::uint64_t>(key) << 32) | i;
    for (int d = 0; d < 3; ++d) ++histogram[d][(key >> digitShift[d]) & digitMask[d]];
  }

  for (int d = 0; d < 3; ++d) {
    std::array<std::uint32_t, bucketCount>& bucket = histogram[d];
    const std::uint32_t first = (static_cast<std::uint32_t>(source[0] >> 32) >> digitShift[d]) &
                                digitMask[d];
    // A digit that every key shares leaves the order as it is.
    if (bucket[first] == n) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& slot : bucket) {
      const std::uint32_t size = slot;
      slot = start;
      start += size;
    }
    // Scattering in input order keeps equal digits in their order: the sort is stable.
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t key = static_cast<std::uint32_t>(source[i] >> 32);
      target[bucket[(key >> digitShift[d]) & digitMask[d]]++] = source[i];
    }
    std::swap(source, target);
  }

  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(source[i] & 0xFFFFFFFFu);
}
