// The shipped camera path: aimed keys, and every played frame keeps the face in front and in view.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "support/reference_projection.h"
#include "support/shipped_data.h"

namespace {
struct Channels {
  std::vector<float> x, y, z, roll, pitch, yaw;
};

// The key count, then per key x,y,z roll,pitch,yaw with one separator between
// numbers except between z and roll.
bool readSplineFile(Channels& keys) {
  std::ifstream in(shippedDataPath("quorvane.spl"));
  int count = 0;
  in >> count;
  if (!in || count < 0) return false;
  char s;
  for (int i = 0; i < count; ++i) {
    float x, y, z, roll, pitch, yaw;
    in >> x >> s >> y >> s >> z >> roll >> s >> pitch >> s >> yaw;
    if (!in) return false;
    keys.x.push_back(x), keys.y.push_back(y), keys.z.push_back(z);
    keys.roll.push_back(roll), keys.pitch.push_back(pitch), keys.yaw.push_back(yaw);
  }
  return true;
}

// The play-mode spline: Catmull-Rom between keys i+1 and i+2, in single precision.
float splineAt(float t, const std::vector<float>& p) {
  const int i = static_cast<int>(t);
  const float s = t - static_cast<float>(i);
  const float t1 = 0.5f * (p[i + 2] - p[i]);
  const float t2 = 0.5f * (p[i + 3] - p[i + 1]);
  const float a = t2 - 2.0f * p[i + 2] + t1 + 2.0f * p[i + 1];
  const float b = 0.5f * (t2 - 3.0f * a - t1);
  return a * s * s * s + b * s * s + t1 * s + p[i + 1];
}

class CameraPathFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(readSplineFile(keys)) << "data/quorvane.spl does not read"; }
  int keyCount() const { return static_cast<int>(keys.x.size()); }
  RefCamera key(int i) const {
    return {keys.x[i], keys.y[i], keys.z[i], keys.roll[i], keys.pitch[i], keys.yaw[i]};
  }
  Channels keys;
};

TEST_F(CameraPathFile, EveryKeyLooksAtTheFaceMiddle) {
  EXPECT_GE(keyCount(), 60);
  EXPECT_LE(keyCount(), 150);
  for (int i = 0; i < keyCount(); ++i) {
    const RefVec c = refCameraSpace(key(i), {0.0, 0.0, 0.0});
    ASSERT_GT(c.z, 1.5) << "key " << i;
    const RefScreenPoint s = refProject(c);
    EXPECT_NEAR(s.x, 160.0, 2.0) << "key " << i;
    EXPECT_NEAR(s.y, 100.0, 2.0) << "key " << i;
    EXPECT_LT(key(i).y, -0.3) << "key " << i << " not above the face";
  }
}

TEST_F(CameraPathFile, EveryFrameKeepsTheFaceInFrontAndInView) {
  const ObjectFileContents face = readShippedObject("quorvane.x");
  const ObjectFileContents carrier = readShippedObject("fakeobj.x");
  ASSERT_FALSE(face.positions.empty());
  ASSERT_GE(carrier.positions.size(), 3u);
  int frame = 0;
  for (float t = 1.0f; t < keyCount() - 3; t += 0.04f, ++frame) {
    const RefCamera camera{splineAt(t, keys.x),    splineAt(t, keys.y),     splineAt(t, keys.z),
                           splineAt(t, keys.roll), splineAt(t, keys.pitch), splineAt(t, keys.yaw)};
    const RefScreenPoint middle = refProject(refCameraSpace(camera, {0.0, 0.0, 0.0}));
    ASSERT_TRUE(std::fabs(middle.x - 160.0) < 10.0 && std::fabs(middle.y - 100.0) < 10.0)
        << "face middle drifts to (" << middle.x << ", " << middle.y << ") at frame " << frame;
    // Each frame turns the face by -0.05 and the flare carrier by 0.1 before drawing.
    const double faceTurn = -0.05 * (frame + 1), flareTurn = 0.1 * (frame + 1);
    // The close shots may crop the face, but most of it stays on screen.
    std::size_t onScreen = 0;
    for (std::size_t i = 0; i < face.positions.size(); ++i) {
      const RefVec c = refCameraSpace(camera, refRotate(face.positions[i], 0.0, 0.0, faceTurn));
      ASSERT_GT(c.z, 0.3) << "vertex " << i << " too near or behind at frame " << frame;
      const RefScreenPoint s = refProject(c);
      onScreen += s.x >= 0.0 && s.x < 320.0 && s.y >= 0.0 && s.y < 200.0;
    }
    ASSERT_GE(3 * onScreen, 2 * face.positions.size())
        << "less than two thirds of the face on screen at frame " << frame;
    for (int k = 0; k < 3; ++k) {
      const RefVec flare =
          refRotate(refRotate(carrier.positions[k], 3.14, 0.0, 0.0), 0.0, 0.0, flareTurn);
      ASSERT_GT(refCameraSpace(camera, flare).z, 0.3)
          << "flare " << k << " behind at frame " << frame;
    }
  }
  // The bump animation changes frames on the 276th and 575th step: play past both.
  EXPECT_GT(frame, 600);
}
}  // namespace
