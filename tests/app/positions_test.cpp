// Light and flare positions: truncation toward zero and the off-screen stand-in.
#include "app/positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Fields not passed stay zero. Light cases set x and z, flare cases the screen position.
MeshVertex vertexAt(float x, float z, float screenX, float screenY) {
  MeshVertex v{};
  v.x = x;
  v.z = z;
  v.screenX = screenX;
  v.screenY = screenY;
  return v;
}

// The light's y comes from the vertex's z with the sign turned; x is 240 * 0.5 = 120.
TEST(Positions, LightTruncatesTowardZero) {
  const LightPosition light = lightPosition(vertexAt(0.5f, 0.3f, 0, 0));
  EXPECT_EQ(light.x, 120);
  EXPECT_EQ(light.y, -72);  // -240 * 0.3f = -72.0000011..., truncated toward zero
}

TEST(Positions, FlareCentresTheSprite) {
  // Half the sprite, 32, is taken off: 10.75 - 32 = -21.25. Rounding down would give -22 here and
  // -1 for y.
  const FlarePosition flare = flarePosition(vertexAt(0, 0, 10.75f, 31.5f));
  EXPECT_EQ(flare.x, -21);  // -21.25 truncated toward zero
  EXPECT_EQ(flare.y, 0);    // -0.5 truncated toward zero
}

TEST(Positions, NonFiniteAndFarValuesAreOff) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 500 is finite, but 240 * 500 = 120000 is already too far.
  for (float bad : {inf, -inf, nan, 1e30f, -1e30f, 500.0f}) {
    const LightPosition light = lightPosition(vertexAt(bad, bad, 0, 0));
    EXPECT_EQ(light.x, offPosition) << bad;
    EXPECT_EQ(light.y, offPosition) << bad;
  }
  // The flare is not scaled by 240, so its finite case needs a larger value.
  for (float bad : {inf, -inf, nan, 1e30f, -200000.0f}) {
    const FlarePosition flare = flarePosition(vertexAt(0, 0, bad, bad));
    EXPECT_EQ(flare.x, offPosition) << bad;
    EXPECT_EQ(flare.y, offPosition) << bad;
  }
}
}  // namespace
