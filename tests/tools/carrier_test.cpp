// The carrier object: its first three vertices sweep the lights and circle the flares.
#include <gtest/gtest.h>

#include <cmath>

#include "support/reference_projection.h"
#include "support/shipped_data.h"

namespace {
// The face's texture spans texels 5..245 in both directions; its middle is 125.
constexpr double textureLow = 5.0, textureHigh = 245.0, textureMiddle = 125.0;

// Gives 0 to 3: 1 is added for a negative dx and 2 for a negative dy, so (-3, 5) is in 1 and (-3,
// -5) in 3. Zero counts as positive.
int quadrant(double dx, double dy) { return (dx >= 0.0 ? 0 : 1) + (dy >= 0.0 ? 0 : 2); }

TEST(Carrier, LightsSweepAcrossTheFaceTexture) {
  const ObjectFileContents carrier = readShippedObject("fakeobj.x");
  ASSERT_GE(carrier.positions.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    bool visited[4] = {};
    for (int frame = 1; frame <= 42; ++frame) {  // 42 x 0.15 radian: a full turn
      const RefVec v = refRotate(carrier.positions[k], 0.0, 0.0, 0.15 * frame);
      // Truncates towards zero, as a conversion to int does. With v.x = 0.25 and v.z = 0.25,
      // lightX is 60 and lightY is -60, which puts the spot at column 69, row 189.
      const double lightX = std::trunc(240.0 * v.x), lightY = std::trunc(-240.0 * v.z);
      const double row = 129.0 - lightY, column = 129.0 - lightX;  // the spot's centre
      EXPECT_TRUE(row >= textureLow && row <= textureHigh && column >= textureLow &&
                  column <= textureHigh)
          << "light " << k << " off the face at frame " << frame;
      const double dr = row - textureMiddle, dc = column - textureMiddle;
      // A vertex on the turning axis would stay at (129, 129), under 6 texels from the middle, and
      // fail here.
      EXPECT_GT(std::hypot(dr, dc), 40.0) << "light " << k << " hardly moves";
      visited[quadrant(dr, dc)] = true;
    }
    // A small circle off to one side could stay within the bounds above, but would miss a
    // quadrant.
    for (bool v : visited) EXPECT_TRUE(v) << "light " << k << " does not sweep round";
  }
}

TEST(Carrier, FlaresCircleTheFaceOnScreen) {
  const ObjectFileContents carrier = readShippedObject("fakeobj.x");
  ASSERT_GE(carrier.positions.size(), 3u);
  const RefScreenPoint middle = refProject(refCameraSpace(refDefaultCamera, {0.0, 0.0, 0.0}));
  for (int k = 0; k < 3; ++k) {
    // The half turn is applied once, before the per-frame turn; swapping the two would change the
    // path.
    const RefVec start = refRotate(carrier.positions[k], 3.14, 0.0, 0.0);
    EXPECT_LT(start.y, 0.0) << "flare " << k << " below the face";
    bool visited[4] = {};
    for (int frame = 1; frame <= 63; ++frame) {  // 63 x 0.1 radian: a full turn
      const RefVec c = refCameraSpace(refDefaultCamera, refRotate(start, 0.0, 0.0, 0.1 * frame));
      // Stops the test before a point at or behind the camera is projected to a meaningless place.
      ASSERT_GT(c.z, 0.5);
      const RefScreenPoint s = refProject(c);
      EXPECT_TRUE(s.x >= 0.0 && s.x < 320.0 && s.y >= 0.0 && s.y < 200.0)
          << "flare " << k << " off screen at frame " << frame;
      const double dx = s.x - middle.x, dy = s.y - middle.y;
      EXPECT_GT(std::hypot(dx, dy), 15.0) << "flare " << k << " sits on the middle";
      visited[quadrant(dx, dy)] = true;
    }
    for (bool v : visited) EXPECT_TRUE(v) << "flare " << k << " does not circle the face";
  }
}
}  // namespace
