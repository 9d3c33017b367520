// The rotation R(a, b, c): its factors' order and signs, and rotateMesh in place.
#include "geometry/rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// As a float this lies slightly above pi/2, so its cosine is about -4.4e-8 rather than 0; the
// quarter-turn checks need a tolerance for that reason.
constexpr float halfPi = 1.57079637f;

// u and screenX get nonzero markers, so a rotation that overwrites words outside position and
// normal shows up in the quarter-turn test.
MeshVertex vertexAt(Vector3 position, Vector3 normal) {
  MeshVertex v{};
  v.x = position.x;
  v.y = position.y;
  v.z = position.z;
  v.nx = normal.x;
  v.ny = normal.y;
  v.nz = normal.z;
  v.u = 7.0f;
  v.screenX = 9.0f;
  return v;
}

TEST(Rotation, ZeroAnglesLeaveVerticesUnchanged) {
  Mesh mesh;
  // Zero angles give factors of exactly 1 and 0, so even 1e30 beside 0.1 must come back without
  // rounding, and exact comparison is fair.
  mesh.modelVertices = {vertexAt({1.0f, -2.5f, 3.0e-7f}, {0.6f, 0.0f, -0.8f}),
                        vertexAt({-123456.78f, 0.1f, 1e30f}, {-0.0f, 1.0f, 0.33333334f})};
  const std::vector<MeshVertex> before = mesh.modelVertices;
  rotateMesh(mesh, 0.0f, 0.0f, 0.0f);
  // Equal values (a -0 component comes out as +0, a sum of products).
  for (std::size_t i = 0; i < before.size(); ++i) {
    const MeshVertex &got = mesh.modelVertices[i], &was = before[i];
    EXPECT_EQ(got.x, was.x);
    EXPECT_EQ(got.y, was.y);
    EXPECT_EQ(got.z, was.z);
    EXPECT_EQ(got.nx, was.nx);
    EXPECT_EQ(got.ny, was.ny);
    EXPECT_EQ(got.nz, was.nz);
  }
}

TEST(Rotation, QuarterTurnsAboutEachAxis) {
  struct Case {
    float a, b, c;
    Vector3 in, out;
  };
  // With c = pi/2, (1, 0, 0) picks the first column of Y(c), (cos c, 0, -sin c), which is (0, 0,
  // -1). Each row turns about one axis only, so a failure points to that factor's sign.
  const Case cases[] = {
      {0, 0, halfPi, {1, 0, 0}, {0, 0, -1}},  // about y
      {0, 0, halfPi, {0, 0, 1}, {1, 0, 0}},
      {halfPi, 0, 0, {1, 0, 0}, {0, -1, 0}},  // about z
      {0, halfPi, 0, {0, 1, 0}, {0, 0, 1}},   // about x
  };
  for (const Case& k : cases) {
    // A normal of twice the position has length 2 and must keep it: renormalizing it, or copying
    // the position over it, would fail the doubled expectations.
    Mesh mesh;
    // The normal turns with the position; other words stay.
    mesh.modelVertices = {vertexAt(k.in, {2 * k.in.x, 2 * k.in.y, 2 * k.in.z})};
    rotateMesh(mesh, k.a, k.b, k.c);
    const MeshVertex& v = mesh.modelVertices[0];
    EXPECT_NEAR(v.x, k.out.x, 1e-6f);
    EXPECT_NEAR(v.y, k.out.y, 1e-6f);
    EXPECT_NEAR(v.z, k.out.z, 1e-6f);
    EXPECT_NEAR(v.nx, 2 * k.out.x, 2e-6f);
    EXPECT_NEAR(v.ny, 2 * k.out.y, 2e-6f);
    EXPECT_NEAR(v.nz, 2 * k.out.z, 2e-6f);
    EXPECT_EQ(v.u, 7.0f);
    EXPECT_EQ(v.screenX, 9.0f);
  }
}

// The product Z(a) X(b) Y(c) of the three factor matrices, in double.
void factorProduct(double a, double b, double c, double out[3][3]) {
  // These act on column vectors, so Y(c) reaches the vertex first and Z(a) last.
  const double z[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
  const double x[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
  const double y[3][3] = {{std::cos(c), 0, std::sin(c)}, {0, 1, 0}, {-std::sin(c), 0, std::cos(c)}};
  double zx[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      zx[i][j] = 0;
      for (int k = 0; k < 3; ++k) zx[i][j] += z[i][k] * x[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      out[i][j] = 0;
      for (int k = 0; k < 3; ++k) out[i][j] += zx[i][k] * y[k][j];
    }
}

TEST(Rotation, MatrixIsZTimesXTimesY) {
  // The first row has c = 0, which isolates Z times X: entry [0][2] is -sin(0.1) sin(0.65), about
  // -0.0604, while X times Z would give 0 there.
  const float angles[][3] = {{0.1f, 0.65f, 0.0f}, {3.14f, -1.2f, 2.5f}, {-0.7f, 0.3f, -2.9f}};
  for (const auto& angle : angles) {
    const RotationMatrix m = makeRotation(angle[0], angle[1], angle[2]);
    double want[3][3];
    factorProduct(angle[0], angle[1], angle[2], want);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.r[i][j], want[i][j], 3e-7) << i << j;
  }
}
}  // namespace
