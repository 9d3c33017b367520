// The vector kernels of the face sort give the scalar depth keys, digits and runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/simd_path.h"
#include "geometry/simd_kernels.h"
#include "support/simd_paths.h"

namespace {
// Both kernels get the same faces, and their keys are compared as integers, so the NaN depths in
// the pool can be checked with plain equality.
TEST(FaceSortSimd, VectorKeysAreTheScalarKeys) {
  forEachVectorPath(geometryKernels, [](SimdPath, const GeometryKernels& kernels,
                                        const GeometryKernels& reference) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every class of float the keys treat apart, and a frame's worth of nearby depths.
    const float pool[] = {0.0f, -0.0f, nan, -nan, inf, -inf, 2.5f, -7.0f, 1e-40f, -1e-40f, 3e38f};
    // Seeded inside the lambda, so each vector path is checked on the same sequence of depths.
    std::mt19937 random(23);
    std::uniform_int_distribution<int> pick(0, std::size(pool) - 1);
    std::uniform_real_distribution<float> frame(1.5f, 3.6f);
    // With a step of 8, size 7 is all remainder, 8 is one full step, and 9 and 8193 (1024 * 8 + 1)
    // leave a single face over.
    for (int size : {1, 7, 8, 9, 63, 1000, 8193}) {
      for (bool mixed : {false, true}) {
        std::vector<MeshFace> faces(static_cast<std::size_t>(size));
        for (MeshFace& face : faces) {
          face.vertexIndex[0] = face.vertexIndex[1] = face.vertexIndex[2] = -1;
          // About one mixed depth in four comes from the pool; frame rounds hold ordinary depths
          // only.
          face.depth = mixed && random() % 4 == 0 ? pool[pick(random)] : frame(random);
        }
        // The fills differ, so a key that neither kernel writes shows up as 1 against 2 instead of
        // passing as equal.
        std::vector<std::uint32_t> scalar(faces.size(), 1), vector(faces.size(), 2);
        const std::uint32_t scalarSpan =
            reference.depthKeys(faces.data(), faces.size(), scalar.data());
        const std::uint32_t vectorSpan =
            kernels.depthKeys(faces.data(), faces.size(), vector.data());
        // A failed ASSERT returns from the lambda only, which ends the checks for this path.
        ASSERT_EQ(vector, scalar) << size << (mixed ? " mixed" : " frame");
        ASSERT_EQ(vectorSpan, scalarSpan) << size << (mixed ? " mixed" : " frame");
      }
    }
  });
}

TEST(FaceSortSimd, VectorDigitsAndRunsAreTheScalarOnes) {
  forEachVectorPath(geometryKernels, [](SimdPath, const GeometryKernels& kernels,
                                        const GeometryKernels& reference) {
    struct Case {
      std::size_t count;
      int lowBits, highBits;  // the keys lie below 2^(lowBits + highBits)
    };
    // About the vector step (8) in counts and bucket counts, a frame's 12 + 11 bits, the
    // most faces the split takes, and digits of 1 bit and of 16.
    const Case cases[] = {{0, 12, 11},     {1, 1, 1},    {7, 3, 2},    {8, 12, 11},
                          {9, 1, 16},      {63, 16, 1},  {1000, 7, 9}, {8193, 12, 11},
                          {65536, 12, 12}, {65535, 5, 3}};
    std::mt19937 random(27);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.count << " keys of " << c.lowBits << " + " << c.highBits << " bits");
      std::vector<std::uint32_t> keys(c.count);
      // The widest case has 12 + 12 = 24 bits, so the shift stays within 32 bits. For 12 + 11 bits
      // the limit is 2^23 - 1 = 8388607.
      const std::uint32_t limit = (std::uint32_t{1} << (c.lowBits + c.highBits)) - 1u;
      for (std::uint32_t& key : keys) key = random() & limit;
      // The greatest key, so the top runs are used.
      if (c.count > 3) keys[c.count / 2] = limit;
      // Low digits are stored in 16 bits, so lowBits can be at most 16; the case with 16 reaches
      // 65535.
      std::vector<std::uint16_t> scalarLow(c.count, 1), vectorLow(c.count, 2);
      std::vector<std::uint32_t> scalarRecords(c.count, 1), vectorRecords(c.count, 2);
      reference.splitDigits(keys.data(), c.count, c.lowBits, scalarLow.data(),
                            scalarRecords.data());
      kernels.splitDigits(keys.data(), c.count, c.lowBits, vectorLow.data(), vectorRecords.data());
      ASSERT_EQ(vectorLow, scalarLow);
      ASSERT_EQ(vectorRecords, scalarRecords);

      // One array holds both tables, the low one first: 12 + 11 bits give 4096 + 2048 = 6144
      // entries.
      const std::size_t lowBuckets = std::size_t{1} << c.lowBits;
      const std::size_t highBuckets = std::size_t{1} << c.highBits;
      // Different fills again: with a count of 0 the tables agree only if both kernels write every
      // entry, empty buckets included.
      std::vector<std::uint32_t> scalarStarts(lowBuckets + highBuckets, 7);
      std::vector<std::uint32_t> vectorStarts(lowBuckets + highBuckets, 9);
      reference.digitStarts(scalarLow.data(), scalarRecords.data(), c.count, scalarStarts.data(),
                            lowBuckets, scalarStarts.data() + lowBuckets, highBuckets);
      // Reads the scalar digits and records, as the reference call does, so only digitStarts
      // itself can make the tables differ.
      kernels.digitStarts(scalarLow.data(), scalarRecords.data(), c.count, vectorStarts.data(),
                          lowBuckets, vectorStarts.data() + lowBuckets, highBuckets);
      ASSERT_EQ(vectorStarts, scalarStarts);
    }
  });
}
}  // namespace
