// The per-face plan on AVX2: every lane against the scalar plan.
#include "raster/triangle_plan_avx2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "base/simd_path.h"
#include "raster/triangle_plan.h"

// The plans are x86-64 code.
#if QUORVANE_VECTOR_FORMS

namespace {
using raster::TrianglePlan;
using raster::TrianglePlans;

constexpr std::int32_t fixedOne = 65536;

FixedCorner at(double x, std::int32_t y, std::int32_t u = 0, std::int32_t v = 0) {
  return {static_cast<std::int32_t>(x * fixedOne), y, u, v};
}

// Triangles whose plans differ in shape: rows shared at the top or the bottom,
// all in one row, a single row, tall and thin, as wide as the area, narrower
// than a pixel, and texture coordinates at the 32-bit limits (steps that wrap).
std::vector<std::array<FixedCorner, 3>> edgeTriangles() {
  constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
  return {
      {at(10, 50), at(20, 50), at(15, 50)},                         // one row: nothing
      {at(10, 50), at(20, 50), at(15, 51)},                         // a single row drawn
      {at(10, 50), at(20, 50), at(15, 60, 9, 9)},                   // flat top
      {at(15, 60), at(20, 50), at(10, 50)},                         // flat top, other order
      {at(15, 40), at(20, 50), at(10, 50)},                         // flat bottom
      {at(1.0001, 1), at(1.5, 198, 400000), at(1.25, 100)},         // tall and thin
      {at(1.0001, 100), at(318.99, 101, 0, 0xFFFFFF), at(2, 100)},  // wide
      {at(100.2, 20, 5), at(100.7, 30, 7), at(100.9, 25, 3)},       // narrower than a pixel
      {at(30, 10, low, high), at(60, 40, high, low), at(20, 70, 0, 0)},
      {at(30, 10, high, high), at(31, 11, low, low), at(29, 12, high, 0)},
  };
}

std::vector<std::array<FixedCorner, 3>> randomTriangles(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int32_t> anyX(65537, 319 * fixedOne - 1), anyY(1, 198);
  std::uniform_int_distribution<std::int32_t> near(-6 * fixedOne, 6 * fixedOne), nearY(-5, 5);
  std::uniform_int_distribution<std::int32_t> texel(0, 256 * fixedOne - 1);
  std::uniform_int_distribution<std::int32_t> anyWord(std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
  std::vector<std::array<FixedCorner, 3>> triangles;
  for (int n = 0; n < count; ++n) {
    const bool small = n % 3 != 0;
    const FixedCorner centre{anyX(random), anyY(random), 0, 0};
    std::array<FixedCorner, 3> triangle{};
    for (FixedCorner& c : triangle) {
      c = small ? FixedCorner{std::clamp(centre.x + near(random), 65537, 319 * fixedOne - 1),
                              std::clamp(centre.y + nearY(random), 1, 198), 0, 0}
                : FixedCorner{anyX(random), anyY(random), 0, 0};
      c.u = n % 5 == 0 ? anyWord(random) : texel(random);
      c.v = n % 5 == 0 ? anyWord(random) : texel(random);
    }
    if (n % 7 == 0) triangle[1].y = triangle[0].y;  // a shared row
    triangles.push_back(triangle);
  }
  return triangles;
}

TEST(TrianglePlanAvx2, EveryLanePlansWhatTheScalarPlanDoes) {
  if (!simdPathAvailable(SimdPath::avx2)) GTEST_SKIP() << "no AVX2";
  std::vector<std::array<FixedCorner, 3>> triangles = edgeTriangles();
  for (const auto& t : randomTriangles(5, 2000)) triangles.push_back(t);
  // Each triangle in all six corner orders, so that every corner is the top
  // one and the chains run both ways round; its corners one after another,
  // where the plans load them from by index, as the face loop does.
  std::vector<FixedCorner> corners;
  for (const auto& t : triangles) {
    for (int start = 0; start < 3; ++start) {
      for (int k : {0, 1, 2}) corners.push_back(t[(start + k) % 3]);
      for (int k : {0, 2, 1}) corners.push_back(t[(start + k) % 3]);
    }
  }
  const std::size_t count = corners.size() / 3;
  for (std::size_t first = 0; first < count; first += raster::batchLanes) {
    std::int32_t vertex[3][raster::batchLanes];
    for (int l = 0; l < raster::batchLanes; ++l)
      for (int k = 0; k < 3; ++k)
        vertex[k][l] = static_cast<std::int32_t>(3 * ((first + l) % count) + k);
    TrianglePlans plans;
    raster::planTrianglesAvx2(corners.data(), vertex, plans);
    for (int l = 0; l < raster::batchLanes; ++l) {
      const FixedCorner* c = &corners[static_cast<std::size_t>(vertex[0][l])];
      SCOPED_TRACE(testing::Message()
                   << "triangle " << first + l << ": (" << c[0].x << ", " << c[0].y << ") ("
                   << c[1].x << ", " << c[1].y << ") (" << c[2].x << ", " << c[2].y << ")");
      TrianglePlan plan{};
      if (!raster::planInsideTriangle(c[0], c[1], c[2], plan)) {
        EXPECT_EQ(plans.rows[l], 0);
        continue;
      }
      EXPECT_EQ(plans.top[l], plan.top);
      EXPECT_EQ(plans.firstRows[l], plan.firstRows);
      EXPECT_EQ(plans.rows[l], plan.rows);
      for (int stretch = 0; stretch < 2; ++stretch) {
        for (int chain = 0; chain < 4; ++chain) {
          EXPECT_EQ(plans.start[stretch][chain][l], plan.start[stretch][chain])
              << "stretch " << stretch << " chain " << chain;
          EXPECT_EQ(plans.step[stretch][chain][l], plan.step[stretch][chain])
              << "stretch " << stretch << " chain " << chain;
        }
      }
      EXPECT_EQ(plans.gu[l], plan.gu);
      EXPECT_EQ(plans.gv[l], plan.gv);
    }
  }
}
}  // namespace

#endif
