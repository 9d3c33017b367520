// The vector kernel of the face sort gives the scalar depth keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/simd_path.h"
#include "geometry/simd_kernels.h"
#include "support/simd_paths.h"

namespace {
TEST(FaceSortSimd, VectorKeysAreTheScalarKeys) {
  forEachVectorPath(geometryKernels, [](SimdPath, const GeometryKernels& kernels,
                                        const GeometryKernels& reference) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every class of float the keys treat apart, and a frame's worth of nearby depths.
    const float pool[] = {0.0f, -0.0f, nan, -nan, inf, -inf, 2.5f, -7.0f, 1e-40f, -1e-40f, 3e38f};
    std::mt19937 random(23);
    std::uniform_int_distribution<int> pick(0, std::size(pool) - 1);
    std::uniform_real_distribution<float> frame(1.5f, 3.6f);
    for (int size : {1, 7, 8, 9, 63, 1000, 8193}) {
      for (bool mixed : {false, true}) {
        std::vector<MeshFace> faces(static_cast<std::size_t>(size));
        for (MeshFace& face : faces) {
          face.vertexIndex[0] = face.vertexIndex[1] = face.vertexIndex[2] = -1;
          face.depth = mixed && random() % 4 == 0 ? pool[pick(random)] : frame(random);
        }
        std::vector<std::uint32_t> scalar(faces.size(), 1), vector(faces.size(), 2);
        const std::uint32_t scalarSpan =
            reference.depthKeys(faces.data(), faces.size(), scalar.data());
        const std::uint32_t vectorSpan =
            kernels.depthKeys(faces.data(), faces.size(), vector.data());
        ASSERT_EQ(vector, scalar) << size << (mixed ? " mixed" : " frame");
        ASSERT_EQ(vectorSpan, scalarSpan) << size << (mixed ? " mixed" : " frame");
      }
    }
  });
}
}  // namespace
