// The AVX2 face loop: its eight-lane plans and its pixels against the scalar reference.
#include "raster/triangle_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "base/simd_path.h"
#include "raster/face_list.h"
#include "raster/triangle_plan.h"
#include "support/raster_fixture.h"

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

TEST(TriangleBatch, EveryLanePlansWhatTheScalarPlanDoes) {
  if (!simdPathAvailable(SimdPath::avx2)) GTEST_SKIP() << "no AVX2";
  std::vector<std::array<FixedCorner, 3>> triangles = edgeTriangles();
  for (const auto& t : randomTriangles(5, 2000)) triangles.push_back(t);
  // Each triangle in all six corner orders, so that every corner is the top
  // one and the chains run both ways round.
  std::vector<std::array<FixedCorner, 3>> ordered;
  for (const auto& t : triangles) {
    for (int start = 0; start < 3; ++start) {
      ordered.push_back({t[start], t[(start + 1) % 3], t[(start + 2) % 3]});
      ordered.push_back({t[start], t[(start + 2) % 3], t[(start + 1) % 3]});
    }
  }
  for (std::size_t first = 0; first < ordered.size(); first += raster::batchLanes) {
    FixedCorner corners[raster::batchLanes][3];
    for (int l = 0; l < raster::batchLanes; ++l)
      for (int k = 0; k < 3; ++k) corners[l][k] = ordered[(first + l) % ordered.size()][k];
    TrianglePlans plans;
    raster::planTrianglesAvx2(corners, plans);
    for (int l = 0; l < raster::batchLanes; ++l) {
      SCOPED_TRACE(testing::Message()
                   << "triangle " << first + l << ": (" << corners[l][0].x << ", "
                   << corners[l][0].y << ") (" << corners[l][1].x << ", " << corners[l][1].y
                   << ") (" << corners[l][2].x << ", " << corners[l][2].y << ")");
      TrianglePlan plan{};
      if (!raster::planInsideTriangle(corners[l][0], corners[l][1], corners[l][2], plan)) {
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

// A mesh and a face order that between them reach every way through the
// face loop: runs of small faces (drawn together from the span table), tall
// and wide ones (walked alone), faces across and on the margins, off the page,
// with a corner at NaN or infinity, with texture coordinates beyond 16.16,
// naming a vertex that does not exist, and order entries naming no face.
struct MeshCase {
  const char* name;
  int vertices;
  float spread;  // corners of a face within this many pixels of its first
  float reach;   // first corners this far beyond the area, each side
  int faces;
};

struct FaceLoopScene {
  Mesh mesh;
  std::vector<std::int32_t> order;
};

FaceLoopScene faceLoopScene(const MeshCase& c, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> x(1.0f - c.reach, 319.0f + c.reach);
  std::uniform_real_distribution<float> y(1.0f - c.reach, 199.0f + c.reach);
  std::uniform_real_distribution<float> near(-c.spread, c.spread), uv(0.0f, 255.99f);
  FaceLoopScene scene;
  Mesh& mesh = scene.mesh;
  std::uniform_int_distribution<int> pickVertex(0, c.vertices - 1);
  for (int i = 0; i < c.vertices; ++i)
    mesh.viewVertices.push_back(viewVertex(x(random), y(random), uv(random), uv(random)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const MeshVertex special[] = {
      viewVertex(1.0f, 100, 5, 5),       viewVertex(318.5f, 199.0f, 5, 5),
      viewVertex(160, 100, 40000.0f, 5), viewVertex(nan, 100, 5, 5),
      viewVertex(100, -inf, 5, 5),       viewVertex(160, 100, 5, -40000.0f)};
  for (int i = 0; i < 6; ++i) mesh.viewVertices[static_cast<std::size_t>(i)] = special[i];
  // Small faces: corners near a first one, appended as vertices of their own.
  for (int f = 0; f < c.faces; ++f) {
    MeshFace face{};
    const MeshVertex first = mesh.viewVertices[static_cast<std::size_t>(pickVertex(random))];
    for (int k = 0; k < 3; ++k) {
      if (f % 11 == 0) {
        face.vertexIndex[k] = pickVertex(random);  // any three vertices: large or special
      } else {
        face.vertexIndex[k] = static_cast<std::int32_t>(mesh.viewVertices.size());
        mesh.viewVertices.push_back(viewVertex(
            first.screenX + near(random), first.screenY + near(random), uv(random), uv(random)));
      }
    }
    if (f % 97 == 0) face.vertexIndex[f % 3] = static_cast<std::int32_t>(f % 2 ? -1 : 1 << 30);
    mesh.faces.push_back(face);
  }
  mesh.viewVertices.push_back(viewVertex(50, 50, 1, 1));  // a vertex count not a multiple of 8
  mesh.vertexCount = static_cast<std::int32_t>(mesh.viewVertices.size());
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
  std::uniform_int_distribution<std::int32_t> pickFace(0, mesh.faceCount - 1);
  for (int i = 0; i < mesh.faceCount; ++i) scene.order.push_back(pickFace(random));
  scene.order[3] = -4;
  scene.order[20] = mesh.faceCount;
  scene.order.resize(scene.order.size() - 3);  // an order not a multiple of 8 long
  return scene;
}

TEST(TriangleBatch, DrawsTheFacesAsTheScalarLoopDoes) {
  if (!simdPathAvailable(SimdPath::avx2)) GTEST_SKIP() << "no AVX2";
  const MeshCase cases[] = {
      {"small faces inside", 400, 4.0f, -20.0f, 3000},
      {"small faces over the margins", 400, 5.0f, 10.0f, 3000},
      {"large faces", 300, 60.0f, 30.0f, 600},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FaceLoopScene scene = faceLoopScene(c, 17);
    const Mesh& mesh = scene.mesh;
    const auto drawWith = [&](auto draw) {
      return render([&] {
        raster::FaceScratch scratch{};
        scratch.face.count = 3;
        draw(mesh.faces.data(), mesh.faces.size(), mesh.viewVertices.data(),
             mesh.viewVertices.size(), scene.order.data(),
             static_cast<std::int32_t>(scene.order.size()), scratch);
      });
    };
    const Rendering expected = drawWith(raster::drawFacesScalar);
    const Rendering actual = drawWith(raster::drawFacesAvx2);
    EXPECT_GT(expected.writtenCount(), 5000);
    EXPECT_EQ(actual.texel, expected.texel);
    EXPECT_TRUE(actual.guardsIntact);
  }
}
}  // namespace
