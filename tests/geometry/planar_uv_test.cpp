// Planar texture coordinates: the 5..245 spread, its start values, rounding order and degenerate
// extents.
#include "geometry/planar_uv.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

#include "state/scene_state.h"

namespace {
// A mesh whose vertex k has x = z = values[k]; view vertices copy the model.
Mesh meshAlong(const std::vector<float>& values) {
  Mesh mesh;
  for (float value : values) {
    MeshVertex vertex{};
    vertex.x = value;
    vertex.y = -7.0f;
    vertex.z = value;
    mesh.modelVertices.push_back(vertex);
  }
  mesh.viewVertices = mesh.modelVertices;
  mesh.vertexCount = static_cast<std::int32_t>(values.size());
  return mesh;
}

TEST(PlanarUV, CoordinatesFromXAndZ) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::vector<float> values;
    std::vector<float> expected;  // u and v alike
  } cases[] = {
      {"x over 0 to 2", {0.0f, 1.0f, 2.0f}, {5.0f, 125.0f, 245.0f}},
      {"lowest start is 99990, not the smallest value", {100000.0f, 100010.0f}, {125.0f, 245.0f}},
      // 240/11 kept as float is 21.818182; 10 times it, rounded, plus 5.
      {"highest start stays -99999 below it",
       {-100010.0f, -100000.0f},
       {5.0f, 223.18182373046875f}},
      {"zero extent", {3.0f, 3.0f}, {5.0f, 5.0f}},
      {"extent too small for a finite scale", {0.0f, 1e-45f}, {5.0f, 5.0f}},
      {"non-finite extent", {0.0f, inf}, {5.0f, 5.0f}},
      // Differs if the product is not rounded to float before the 5 is added,
      // if the scale is kept in double, or if the arithmetic is all float.
      {"rounding order",
       {0.133f, 0.117f, 1.413f},
       {std::bit_cast<float>(0x40fed098u), 5.0f, std::bit_cast<float>(0x4374ffffu)}},
  };
  for (const auto& c : cases) {
    Mesh mesh = meshAlong(c.values);
    assignPlanarUV(mesh);
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.viewVertices[k].u),
                std::bit_cast<std::uint32_t>(c.expected[k]))
          << c.name << " vertex " << k << " u " << mesh.viewVertices[k].u;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.viewVertices[k].v),
                std::bit_cast<std::uint32_t>(c.expected[k]))
          << c.name << " vertex " << k << " v " << mesh.viewVertices[k].v;
      EXPECT_EQ(mesh.modelVertices[k].u, 0.0f) << c.name << ": model vertices keep their u";
    }
  }
}

TEST(PlanarUV, XAndZAreIndependent) {
  Mesh mesh = meshAlong({0.0f, 1.0f, 2.0f});
  mesh.modelVertices[0].z = 4.0f;
  mesh.modelVertices[1].z = 2.0f;
  mesh.modelVertices[2].z = 3.0f;
  assignPlanarUV(mesh);
  EXPECT_EQ(mesh.viewVertices[0].u, 5.0f);
  EXPECT_EQ(mesh.viewVertices[2].u, 245.0f);
  EXPECT_EQ(mesh.viewVertices[0].v, 245.0f);
  EXPECT_EQ(mesh.viewVertices[1].v, 5.0f);
  EXPECT_EQ(mesh.viewVertices[2].v, 125.0f);
}

TEST(PlanarUV, AllThreeSceneMeshes) {
  const float spans[3] = {2.0f, 4.0f, 8.0f};
  for (int m = 0; m < 3; ++m) meshes[m] = meshAlong({0.0f, spans[m] / 2, spans[m]});
  assignPlanarUV();
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(meshes[m].viewVertices[1].u, 125.0f) << "mesh " << m;
    EXPECT_EQ(meshes[m].viewVertices[2].v, 245.0f) << "mesh " << m;
  }
  for (Mesh& mesh : meshes) mesh = Mesh{};
}
}  // namespace
