// The face sort's kernels on the SSE2 path: the scalar ones (SSE2 lacks the unsigned
// minimum and the 32-bit packing the vector forms rest on).
#include "geometry/face_sort.h"
#include "geometry/simd_kernels.h"

std::uint32_t geometry::sse2::depthKeys(const MeshFace* faces, std::size_t count,
                                        std::uint32_t* keys) {
  return scalar::depthKeys(faces, count, keys);
}

void geometry::sse2::splitDigits(const std::uint32_t* keys, std::size_t count, int lowBits,
                                 std::uint16_t* low, std::uint32_t* records) {
  scalar::splitDigits(keys, count, lowBits, low, records);
}

void geometry::sse2::digitStarts(const std::uint16_t* low, const std::uint32_t* records,
                                 std::size_t count, std::uint32_t* lowStarts,
                                 std::size_t lowBuckets, std::uint32_t* highStarts,
                                 std::size_t highBuckets) {
  scalar::digitStarts(low, records, count, lowStarts, lowBuckets, highStarts, highBuckets);
}
