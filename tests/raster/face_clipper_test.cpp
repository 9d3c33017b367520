// Face clipping against the margins and the drawing of faces in order.
#include "raster/face_clipper.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "raster/textured_polygon.h"
#include "state/scene_state.h"
#include "support/raster_fixture.h"

namespace {
// Checks the path of a face from mesh to screen in three stages: counting corners outside the
// margins, clipping against them, and drawing a list of faces. The margins are x = 1 and 319 and y
// = 1 and 199. A corner exactly on one counts as offscreen, which marks the face for a closer
// look, yet clipping keeps such a corner. The drawing tests go through renderFaces(), which lends
// drawFaces() a mesh by way of the global currentMesh, and compare the texels written.
TEST(FaceClipper, MarginsCountAsOffscreen) {
  struct Case {
    ScreenPolygon polygon;
    std::int32_t offscreen;
  };
  // All three corners lie outside, and the expected answer stays 3 although count is 0: the
  // counter looks at three corners whatever count says.
  ScreenPolygon ignoresCount = polygonOf({corner(0, 50), corner(320, 50), corner(50, 300)});
  ignoresCount.count = 0;
  const Case cases[] = {
      {polygonOf({corner(10, 10), corner(100, 10), corner(10, 100)}), 0},
      {polygonOf({corner(1.0001f, 1.0001f), corner(318.999f, 198.999f), corner(50, 50)}), 0},
      {polygonOf({corner(1.0f, 50), corner(100, 60), corner(50, 100)}), 1},
      {polygonOf({corner(319, 50), corner(50, 199), corner(50, 1)}), 3},
      {polygonOf({corner(0, 0), corner(50, 50), corner(60, 60)}), 1},  // beyond two margins, once
      {ignoresCount, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(countOffscreenVertices(c.polygon), c.offscreen);
}

struct ClipCase {
  const char* what;
  ScreenPolygon face;
  std::vector<MeshVertex> expected;  // x, y exact; u, v within uvTolerance
  float uvTolerance;
};

// The order of the corners is part of the result. Four stages that each turn the list by one leave
// a triangle starting at its second corner, since 4 mod 3 is 1. In the rounding case the first
// edge crosses x = 1 at t = 1.1 / 3.9, so y = 10.3 + 0.28205 * 47.6, about 23.7256. For the
// triangle around the screen u is (x + 511) / 16, which gives 32 at x = 1 and 51.875 at x = 319.
TEST(FaceClipper, ClipsTheFourMarginsInTurn) {
  const ClipCase cases[] = {
      {"a corner on the left margin survives; each stage turns the list by one",
       polygonOf({corner(1.0f, 50, 1, 2), corner(100, 60, 3, 4), corner(50, 100, 5, 6)}),
       {corner(100, 60, 3, 4), corner(50, 100, 5, 6), corner(1.0f, 50, 1, 2)},
       0},
      {"a corner on the bottom margin survives",
       polygonOf({corner(50, 199, 1, 2), corner(10, 150, 3, 4), corner(100, 150, 5, 6)}),
       {corner(10, 150, 3, 4), corner(100, 150, 5, 6), corner(50, 199, 1, 2)},
       0},
      {"a corner left of the margin becomes two, crossings at t = 0.5",
       polygonOf({corner(-9, 50, 0, 0), corner(11, 70, 20, 40), corner(11, 30, 20, 0)}),
       {corner(1, 40, 10, 0), corner(1, 60, 10, 20), corner(11, 70, 20, 40), corner(11, 30, 20, 0)},
       0},
      {"t is rounded from the edge's first corner toward its second",
       polygonOf({corner(-0.1f, 10.3f), corner(3.8f, 57.9f), corner(-0.1f, 57.9f)}),
       {corner(1, 23.7256432f), corner(3.8f, 57.9f), corner(1, 57.9f)},
       0},
      {"wholly left of the screen",
       polygonOf({corner(-50, 10), corner(-10, 50), corner(0.5f, 100)}),
       {},
       0},
      {"wholly below the screen",
       polygonOf({corner(10, 200), corner(100, 250), corner(50, 199.5f)}),
       {},
       0},
      {"a triangle around the whole screen leaves its four corners, same direction",
       polygonOf(
           {corner(-511, -511, 0, 0), corner(1537, -511, 128, 0), corner(-511, 1537, 0, 128)}),
       {corner(319, 199, 51.875f, 44.375f), corner(1, 199, 32, 44.375f), corner(1, 1, 32, 32),
        corner(319, 1, 51.875f, 32)},
       1e-3f},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenPolygon result{};
    clipPolygonToScreen(c.face, result);
    // A wrong count ends the test here, so the loop never compares corners the clipper did not
    // produce.
    ASSERT_EQ(result.count, static_cast<std::int32_t>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const MeshVertex& got = result.vertex[i];
      const MeshVertex& want = c.expected[i];
      // Exact, because a cut corner must land on the margin itself and not merely near it.
      EXPECT_EQ(got.x, want.x) << i;
      EXPECT_EQ(got.y, want.y) << i;
      EXPECT_NEAR(got.u, want.u, c.uvTolerance) << i;
      EXPECT_NEAR(got.v, want.v, c.uvTolerance) << i;
    }
  }
}

// Draws the faces of the mesh in the given order.
Rendering renderFaces(const Mesh& mesh, std::vector<std::int32_t> order) {
  // The global takes a pointer to a mutable mesh, so it gets a local copy. It has to be put back
  // before returning, or it would point at a mesh that no longer exists.
  Mesh* const saved = currentMesh;
  Mesh copy = mesh;
  currentMesh = &copy;
  Rendering r = render([&] { drawFaces(order.data(), static_cast<std::int32_t>(order.size())); });
  currentMesh = saved;
  return r;
}

TEST(FaceClipper, WholeScreenFaceFillsTheDrawableArea) {
  const Mesh mesh = projectedMesh(
      {corner(-511, -511, 0, 0), corner(1537, -511, 128, 0), corner(-511, 1537, 0, 128)},
      {{0, 1, 2}});
  const Rendering r = renderFaces(mesh, {0});
  // 318 columns by 198 rows, 1 to 318 and 1 to 198. Together with the loop below, the exact count
  // also proves that no pixel outside that area was written.
  EXPECT_EQ(r.writtenCount(), 62964);
  for (int y = 1; y < 199; ++y)
    for (int x = 1; x < 319; ++x) ASSERT_TRUE(r.isWritten(x, y)) << x << "," << y;
}

TEST(FaceClipper, InsideFaceIsDrawnAsItIs) {
  const Mesh mesh = projectedMesh(
      {corner(10, 10, 0, 0), corner(100, 10, 0, 90), corner(10, 100, 90, 0)}, {{0, 1, 2}});
  ScreenPolygon direct =
      polygonOf({corner(10, 10, 0, 0), corner(100, 10, 0, 90), corner(10, 100, 90, 0)});
  const Rendering expected = render([&] { drawTexturedPolygon(direct); });
  const Rendering r = renderFaces(mesh, {0});
  // The triangle covers about 90 * 90 / 2 = 4050 pixels; without this bound two empty pictures
  // would pass as equal.
  EXPECT_GT(r.writtenCount(), 3000);
  EXPECT_EQ(r.texel, expected.texel);
}

TEST(FaceClipper, LaterFaceInTheOrderShows) {
  // Two faces over the same pixels with different texture coordinates.
  const Mesh mesh =
      projectedMesh({corner(20, 20, 1, 1), corner(80, 20, 1, 1), corner(20, 80, 1, 1),
                     corner(20, 20, 2, 2), corner(80, 20, 2, 2), corner(20, 80, 2, 2)},
                    {{0, 1, 2}, {3, 4, 5}});
  // Coordinates are constant over each face, so any shared pixel tells which one was drawn last:
  // 514 for the second face, 257 for the first.
  EXPECT_EQ(renderFaces(mesh, {0, 1}).texelAt(30, 30), 2 * 256 + 2);
  EXPECT_EQ(renderFaces(mesh, {1, 0}).texelAt(30, 30), 1 * 256 + 1);
}

TEST(FaceClipper, FacesWithUnusableCornersAreLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Vertices 0-2 make a good face; 3-5 are a NaN, an infinite and a
  // far but finite corner.
  const Mesh mesh = projectedMesh({corner(10, 10, 5, 5), corner(60, 10, 5, 5), corner(10, 60, 5, 5),
                                   corner(nan, 50), corner(100, inf), corner(-1e30f, 100)},
                                  {{0, 1, 2}, {3, 1, 2}, {0, 4, 2}, {0, 1, -1}, {0, 99, 2}});
  const Rendering good = renderFaces(mesh, {0});
  EXPECT_GT(good.writtenCount(), 1000);
  // The good face stands between bad ones, so a bad face must neither draw anything nor stop the
  // faces after it. The last two have vertex numbers outside the mesh, -1 and 99 where six
  // vertices exist.
  EXPECT_EQ(renderFaces(mesh, {1, 0, 2, 3, 4}).texel, good.texel);

  // The far corner is clipped and the face drawn within the margins.
  const Mesh far =
      projectedMesh({corner(-1e30f, 100), corner(300, 20), corner(300, 180)}, {{0, 1, 2}});
  // With a corner that far away the two long edges are almost level, so at x = 1 the face still
  // spans about y = 20 to 180, and row 100 is covered from the left margin to the right edge.
  const Rendering r = renderFaces(far, {0});
  EXPECT_TRUE(r.isWritten(1, 100));
  EXPECT_TRUE(r.isWritten(299, 100));
  EXPECT_TRUE(r.guardsIntact);
}
}  // namespace
