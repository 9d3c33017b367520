// Camera transform and projection: the screen mapping, offsets, depth keys, rounding.
#include "geometry/transform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/rotation.h"

namespace {
// The normal (0.6, 0, -0.8) and the texture coordinates are fixed nonzero values that the tests
// look for again after the transform.
Mesh meshOf(const std::vector<Vector3>& points) {
  Mesh mesh;
  for (const Vector3& p : points) {
    MeshVertex v{};
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.nx = 0.6f;
    v.nz = -0.8f;
    v.u = 12.5f;
    v.v = 99.0f;
    mesh.modelVertices.push_back(v);
  }
  // The transform writes into existing view vertices, so they must match the model vertices in
  // number beforehand; the copy also supplies the u and v that it leaves alone.
  mesh.viewVertices = mesh.modelVertices;
  mesh.vertexCount = static_cast<std::int32_t>(points.size());
  return mesh;
}

// Indices are stored unchecked and refer to the order of the points given to meshOf. faceCount is
// kept in step with the vector.
void addFace(Mesh& mesh, std::int32_t a, std::int32_t b, std::int32_t c) {
  MeshFace face{};
  face.vertexIndex[0] = a;
  face.vertexIndex[1] = b;
  face.vertexIndex[2] = c;
  mesh.faces.push_back(face);
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
}

TEST(Transform, ProjectsOntoTheScreen) {
  struct Case {
    const char* what;
    Vector3 model, cameraAt, offset;
    float screenX, screenY;
  };
  // A camera-space point maps to 160 + 600 x/z and 100 + 480 y/z, with y growing downwards. For
  // (1, 0.5, 2) that is 160 + 300 = 460 and 100 + 120 = 220. The last three rows reach this same
  // point by different sums of model, offset and camera position.
  const Case cases[] = {
      {"a point right of and below the axis", {1, 0.5f, 2}, {0, 0, 0}, {0, 0, 0}, 460, 220},
      {"on the axis, near", {0, 0, 0.25f}, {0, 0, 0}, {0, 0, 0}, 160, 100},
      {"on the axis, far", {0, 0, 1000}, {0, 0, 0}, {0, 0, 0}, 160, 100},
      {"the offset shifts the mesh", {0, 0, 2}, {0, 0, 0}, {1, 0.5f, 0}, 460, 220},
      {"the camera position is subtracted", {0, 0, 2}, {-1, -0.5f, 0}, {0, 0, 0}, 460, 220},
      {"camera and offset together", {3, 0, 1}, {2, -0.5f, -1}, {0, 0, 0}, 460, 220},
  };
  for (const Case& c : cases) {
    Mesh mesh = meshOf({c.model});
    mesh.offsetX = c.offset.x;
    mesh.offsetY = c.offset.y;
    mesh.offsetZ = c.offset.z;
    transformMesh(mesh, Camera{c.cameraAt.x, c.cameraAt.y, c.cameraAt.z, 0, 0, 0}, 600.0f);
    const MeshVertex& v = mesh.viewVertices[0];
    EXPECT_EQ(v.screenX, c.screenX) << c.what;
    EXPECT_EQ(v.screenY, c.screenY) << c.what;
    // Normals turn but are not moved; texture coordinates stay.
    EXPECT_EQ(v.nx, 0.6f) << c.what;
    EXPECT_EQ(v.nz, -0.8f) << c.what;
    EXPECT_EQ(v.u, 12.5f) << c.what;
    EXPECT_EQ(v.v, 99.0f) << c.what;
  }
}

TEST(Transform, CameraAnglesTurnTheScene) {
  // Yaw turns about y: a point on the camera's left comes onto the axis.
  Mesh mesh = meshOf({{-2, 0, 0}});
  // With the angle at pi/2, the new x is the old z and the new z is minus the old x, so (-2, 0, 0)
  // lands at (0, 0, 2), in front of the camera.
  transformMesh(mesh, Camera{0, 0, 0, 0, 0, 1.57079637f}, 600.0f);
  const MeshVertex& v = mesh.viewVertices[0];
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.z, 2.0f, 1e-6f);
  EXPECT_NEAR(v.screenX, 160.0f, 1e-3f);
  EXPECT_NEAR(v.nx, -0.8f, 1e-6f);  // (0.6, 0, -0.8) turned by a quarter about y
}

TEST(Transform, DepthFollowsZAndNormalZFollowsXY) {
  struct Case {
    float z0, z1, z2;
    float depth;
  };
  // The key is the mean of the three corner depths: (1 + 2 + 6) / 3 = 3. In the last row a corner
  // behind the camera still counts with its sign: (-3 + 0.5 + 1) / 3 = -0.5.
  const Case cases[] = {{2, 2, 2, 2}, {1, 2, 6, 3}, {1, 1, 2, 1.33333337f}, {-3, 0.5f, 1, -0.5f}};
  for (const Case& c : cases) {
    Mesh mesh = meshOf({{0, 0, c.z0}, {1, 0, c.z1}, {0, 1, c.z2}});
    addFace(mesh, 0, 1, 2);
    transformMesh(mesh, Camera{0, 0, 0, 0, 0, 0}, 600.0f);
    EXPECT_EQ(mesh.faces[0].depth, c.depth) << c.z0 << " " << c.z1 << " " << c.z2;
    // The edges (1, 0) and (0, 1) span a cross product of size 1, twice the triangle's area, and
    // this corner order gives it a negative sign. Unequal depths leave it unchanged because no
    // division by z takes part.
    EXPECT_EQ(mesh.faces[0].normalZ, -1.0f);  // camera-space x-y area, not the screen's
  }
}

TEST(Transform, TheCameraSubtractionIsRoundedOnce) {
  // 1 - (-1e-8) + (-1) in double is about 1e-8; in float it would be 0.
  Mesh mesh = meshOf({{1, 0, 0}});
  mesh.offsetX = -1.0f;
  // The camera stands at z = -2 so that the vertex has depth 2 and the projection stays finite.
  transformMesh(mesh, Camera{-1e-8f, 0, -2, 0, 0, 0}, 600.0f);
  // Floats near 1e-8 are about 9e-16 apart, so the tolerance admits one step of final rounding but
  // not a result of 0.
  EXPECT_NEAR(mesh.viewVertices[0].x, 1e-8f, 1e-15f);
}

TEST(Transform, VertexAtCameraDepthZeroProjectsNonFinite) {
  // The first vertex divides a nonzero x by zero and the second divides 0 by 0, so infinity and
  // NaN are both possible outcomes; the checks accept either. The third, at depth 2, shows that
  // its neighbours do not disturb it: 160 + 600 * 0.5 / 2 = 310.
  Mesh mesh = meshOf({{0.5f, 0.2f, 0}, {0, 0, 0}, {0.5f, 0.2f, 2}});
  transformMesh(mesh, Camera{0, 0, 0, 0, 0, 0}, 600.0f);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(std::isfinite(mesh.viewVertices[i].screenX)) << i;
    EXPECT_FALSE(std::isfinite(mesh.viewVertices[i].screenY)) << i;
  }
  EXPECT_EQ(mesh.viewVertices[2].screenX, 310.0f);
}

TEST(Transform, FullCameraMatchesPinnedBits) {
  // Every step in double from float inputs, rounded once where stored;
  // evaluating in float moves most of these by an ulp or more.
  Mesh mesh = meshOf(
      {{0.3f, -0.7f, 0.9f}, {-0.55f, 0.21f, -0.33f}, {1.1f, 0.05f, 0.6f}, {-0.9f, -0.4f, -0.8f}});
  // Offsets, camera position and all three angles are nonzero together, so a change in the order
  // of any step can reach the pinned words.
  mesh.offsetX = 0.25f;
  mesh.offsetY = -0.125f;
  mesh.offsetZ = 0.5f;
  // The two faces share corners 1 and 2 and differ only in the first, so each needs its own depth
  // and normalZ.
  addFace(mesh, 0, 1, 2);
  addFace(mesh, 3, 1, 2);
  transformMesh(mesh, Camera{0.1f, -2.0f, -2.5f, 0.1f, 0.65f, 0.3f}, 600.0f);
  const std::uint32_t screen[4][2] = {{0x43c9e010, 0xc2add750},
                                      {0x43688579, 0x42c911cd},
                                      {0x44040959, 0x41d7abb0},
                                      {0x430c7d34, 0x42731d8d}};
  // Bits are compared because EXPECT_FLOAT_EQ would let a difference of up to four ulps pass.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.viewVertices[i].screenX), screen[i][0]) << i;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.viewVertices[i].screenY), screen[i][1]) << i;
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.faces[0].depth), 0x40616bdbu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.faces[1].depth), 0x404fbc3eu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.faces[0].normalZ), 0x3ff876e0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(mesh.faces[1].normalZ), 0x3f2fd76cu);
}
}  // namespace
