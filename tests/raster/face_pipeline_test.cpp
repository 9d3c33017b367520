// The whole face pipeline on synthetic meshes: camera flights through and behind a relief.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/draw_mesh.h"
#include "geometry/rotation.h"
#include "geometry/transform.h"
#include "state/scene_state.h"
#include "support/raster_fixture.h"

namespace {
MeshVertex modelVertex(float x, float y, float z, float u, float v) {
  MeshVertex vertex{};
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  vertex.ny = -1.0f;
  vertex.u = u;
  vertex.v = v;
  return vertex;
}

void addFace(Mesh& mesh, std::int32_t a, std::int32_t b, std::int32_t c) {
  MeshFace face{};
  face.vertexIndex[0] = a;
  face.vertexIndex[1] = b;
  face.vertexIndex[2] = c;
  mesh.faces.push_back(face);
}

// Copies the model vertices into the view vertices and sets the counts.
void finish(Mesh& mesh) {
  mesh.viewVertices = mesh.modelVertices;
  mesh.vertexCount = static_cast<std::int32_t>(mesh.modelVertices.size());
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
}

// A face-like relief: an n x n grid over x, z in [-1, 1] with bumps in y,
// texture coordinates laid on from above.
Mesh reliefMesh(int n) {
  Mesh mesh;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
      const float z = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n - 1);
      const float y = -0.4f * std::exp(-4.0f * (x * x + z * z)) + 0.1f * std::sin(5.0f * x);
      mesh.modelVertices.push_back(
          modelVertex(x, y, z, (x + 1.0f) * 120.0f + 5.0f, (z + 1.0f) * 120.0f + 5.0f));
    }
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const std::int32_t a = j * n + i;
      addFace(mesh, a, a + 1, a + n + 1);
      addFace(mesh, a, a + n + 1, a + n);
    }
  finish(mesh);
  return mesh;
}

struct SceneMesh {
  Mesh* savedMesh = currentMesh;
  std::vector<std::int32_t> savedOrder = faceOrder;
  explicit SceneMesh(Mesh& mesh) {
    currentMesh = &mesh;
    faceOrder.assign(mesh.faces.size(), 0);
  }
  ~SceneMesh() {
    currentMesh = savedMesh;
    faceOrder = savedOrder;
  }
};

TEST(FacePipeline, FlightThroughAndBehindTheReliefStaysInTheDrawableArea) {
  Mesh mesh = reliefMesh(17);
  SceneMesh scene(mesh);
  constexpr int frames = 240;
  int framesDrawn = 0;
  for (int f = 0; f < frames; ++f) {
    const float s = static_cast<float>(f) / (frames - 1);
    // From above and in front, down through the surface to behind and below,
    // turning all the way round.
    const Camera camera{-0.3f + 0.5f * s,          -2.5f + 5.0f * s, -3.0f + 6.0f * s,
                        0.3f * std::sin(9.0f * s), 0.65f - 1.3f * s, 6.2831855f * s};
    const Rendering r = render([&] {
      rotateMesh(mesh, 0.0f, 0.0f, -0.05f);
      transformMesh(mesh, camera, 600.0f);
      drawMesh();
    });
    rotateMesh(mesh, 0.0f, 0.0f, 0.1f);  // undo both renders' turns
    ASSERT_TRUE(r.guardsIntact) << f;
    for (int x = 0; x < screenWidth; ++x)
      ASSERT_FALSE(r.isWritten(x, 0) || r.isWritten(x, 199)) << f << " column " << x;
    for (int y = 0; y < screenHeight; ++y)
      ASSERT_FALSE(r.isWritten(0, y) || r.isWritten(319, y)) << f << " row " << y;
    framesDrawn += r.writtenCount() > 0;
  }
  EXPECT_GT(framesDrawn, frames / 3);
}

TEST(FacePipeline, FacesOnAVertexAtCameraDepthZeroAreNotDrawn) {
  // The camera sits at the origin looking along z: vertices 3 and 4 are at
  // camera depth 0, beside the axis (infinite screen position) and on it (NaN).
  Mesh mesh;
  mesh.modelVertices = {modelVertex(-1, -0.5f, 2, 10, 20), modelVertex(1, -0.5f, 2, 30, 20),
                        modelVertex(0, 0.8f, 2, 20, 46),   modelVertex(0.5f, 0.2f, 0, 0, 0),
                        modelVertex(0, 0, 0, 0, 0),        modelVertex(-1, 0.8f, 2, 10, 46)};
  addFace(mesh, 0, 1, 2);
  addFace(mesh, 3, 0, 5);
  addFace(mesh, 4, 1, 2);
  finish(mesh);
  const Camera camera{0, 0, 0, 0, 0, 0};

  Mesh onlyGood = mesh;
  onlyGood.faces.resize(1);
  onlyGood.faceCount = 1;
  const auto draw = [&](Mesh& m) {
    SceneMesh scene(m);
    return render([&] {
      transformMesh(m, camera, 600.0f);
      drawMesh();
    });
  };
  const Rendering expected = draw(onlyGood);
  EXPECT_GT(expected.writtenCount(), 1000);
  EXPECT_EQ(draw(mesh).texel, expected.texel);
}
}  // namespace
