// The face mesh: triangle budget, normals, and a whole view at the default camera.
#include <gtest/gtest.h>

#include <cmath>

#include "support/reference_projection.h"
#include "support/shipped_data.h"

namespace {
RefVec operator-(RefVec a, RefVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(RefVec a, RefVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the operands sets the sign: x cross z points to -y, z cross x to +y.
RefVec cross(RefVec a, RefVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The mesh is read once for the whole suite and shared through a static pointer, because the
// framework builds a new fixture object for each test. Tests should only read it, or they would
// affect one another.
class FaceMesh : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { face = new ObjectFileContents(readShippedObject("quorvane.x")); }
  static void TearDownTestSuite() { delete face; }
  static ObjectFileContents* face;
};
ObjectFileContents* FaceMesh::face = nullptr;

TEST_F(FaceMesh, IsAReliefMaskOfBoundedSize) {
  EXPECT_GE(face->faces.size(), 3000u);
  EXPECT_LE(face->faces.size(), 10000u);
  double highest = 0.0;
  for (const RefVec& p : face->positions) {
    // Distance from the y axis, which turning about y leaves unchanged; 1e-6 allows for rounding.
    EXPECT_LE(std::hypot(p.x, p.z), 0.6 + 1e-6) << "rim beyond the radius the views are made for";
    EXPECT_LE(p.y, 0.0) << "relief must rise towards -y";
    // Up is -y, so the highest point is the smallest y.
    highest = std::fmin(highest, p.y);
  }
  EXPECT_LT(highest, -0.25) << "relief too flat to show in silhouette";
}

TEST_F(FaceMesh, NormalsAreUnitAndFaceOutOfTheSurface) {
  // The same index picks a position and its normal below, so the two arrays must be equally long.
  ASSERT_EQ(face->normals.size(), face->positions.size());
  for (const RefVec& n : face->normals) EXPECT_NEAR(std::sqrt(dot(n, n)), 1.0, 1e-5);
  for (const auto& f : face->faces) {
    const RefVec a = face->positions[f[0]], b = face->positions[f[1]], c = face->positions[f[2]];
    // Not normalised, since just its sign matters. With a at the origin, b = (1, 0, 0) and c = (0,
    // 0, 1) it is (0, -1, 0), which passes; the opposite winding gives +1, and a triangle without
    // area gives 0, and both fail.
    const RefVec faceNormal = cross(b - a, c - a);
    EXPECT_LT(faceNormal.y, 0.0) << "triangle not facing -y";
    for (int k : f) EXPECT_GT(dot(faceNormal, face->normals[k]), 0.0) << "vertex " << k;
  }
}

TEST_F(FaceMesh, StaysWholeOnScreenAtTheDefaultCameraWhileTurning) {
  // The face turns by -0.05 radian per frame about y; cover a full turn finely.
  for (double angle = 0.0; angle < 2.0 * M_PI + 0.05; angle += 0.05) {
    for (std::size_t i = 0; i < face->positions.size(); ++i) {
      const RefVec c =
          refCameraSpace(refDefaultCamera, refRotate(face->positions[i], 0.0, 0.0, -angle));
      ASSERT_GT(c.z, 0.5) << "vertex " << i << " at turn " << angle;
      const RefScreenPoint s = refProject(c);
      ASSERT_TRUE(s.x >= refScreenLeft && s.x <= refScreenRight && s.y >= refScreenTop &&
                  s.y <= refScreenBottom)
          << "vertex " << i << " at turn " << angle << " lands on (" << s.x << ", " << s.y << ")";
    }
  }
}
}  // namespace
