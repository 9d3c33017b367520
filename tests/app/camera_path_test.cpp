// The spline through the camera keys and the play-mode timing of the path parameter.
#include "app/camera_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/scene.h"

namespace {
float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// A full-capacity channel starting with the values given, zero after them.
std::vector<float> channelOf(std::initializer_list<float> values) {
  std::vector<float> channel(cameraPathCapacity, 0.0f);
  std::copy(values.begin(), values.end(), channel.begin());
  return channel;
}

TEST(EvalSplineChannel, InterpolatesBetweenTheMiddleKeys) {
  const std::vector<float> bump = channelOf({0, 0, 1, 0, 0});
  struct Case {
    float t;
    float expected;
  };
  const Case cases[] = {
      {1.0f, 1.0f},          // s = 0 gives key i + 1 (key 2)
      {1.5f, 0.5625f},       // A = 1.5, B = -2.5, T1 = 0
      {2.0f, 0.0f},          // the next segment starts at key 3
      {2.25f, -0.0703125f},  // A = -0.5, B = 1, T1 = -0.5
  };
  for (const Case& c : cases) EXPECT_EQ(evalSplineChannel(c.t, bump.data()), c.expected) << c.t;

  // Catmull-Rom reproduces a straight line: channel[k] = k gives t + 1.
  std::vector<float> line(cameraPathCapacity);
  for (int k = 0; k < cameraPathCapacity; ++k) line[k] = static_cast<float>(k);
  for (float t : {0.0f, 1.04f, 7.3f, 196.99f})
    EXPECT_EQ(evalSplineChannel(t, line.data()), t + 1.0f) << t;
}

TEST(EvalSplineChannel, RoundsEveryOperationToFloat) {
  // Evaluated in double and rounded once at the end, these come out one or
  // more units in the last place away (0x40057A7F, 0x3FCE49A6, 0x40A40007).
  const std::vector<float> channel = channelOf({0.3f, -1.7f, 2.9f, 0.45f, 5.125f, -3.3f});
  struct Case {
    std::uint32_t t, expected;
  };
  const Case cases[] = {
      {0x3FB33330u, 0x40057A7Eu},  // t after 10 steps from 1.0
      {0x4011EB80u, 0x3FCE49A8u},  // t after 32 steps
      {0x403FFFF8u, 0x40A40009u},  // t after 50 steps, just below 3
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(evalSplineChannel(fromBits(c.t), channel.data())),
              c.expected)
        << std::hex << c.t;
  }
}

TEST(EvalSplineChannel, OutOfRangeParameterReadsNothingOutside) {
  const std::vector<float> channel = channelOf({1, 2, 3, 4, 5});
  const float inf = std::numeric_limits<float>::infinity();
  for (float t :
       {-0.5f, -1e30f, 197.0f, 1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(evalSplineChannel(t, channel.data()), 0.0f) << t;
  }
}

int framesPlayed(std::int32_t keyCount) {
  cameraPath.keyCount = keyCount;
  float t = 1.0f;
  int frames = 0;
  while (!pathHasEnded(t) && frames < 100000) {
    t = advancePathParameter(t);
    ++frames;
  }
  return frames;
}

TEST(PlayTiming, FramesPerKeyCount) {
  struct Case {
    std::int32_t keyCount;
    int frames;
  };
  // The float step 0.04f runs slightly short, so t stays below 2.0 for 26 passes.
  const Case cases[] = {
      {5, 26}, {6, 51}, {200, 4901}, {4, 0},
      {3, 0},  {0, 0},  {-7, 0},     {std::numeric_limits<std::int32_t>::min(), 0}};
  for (const Case& c : cases) EXPECT_EQ(framesPlayed(c.keyCount), c.frames) << c.keyCount;
  cameraPath.keyCount = 0;
}

TEST(PlayTiming, StepIsTheFloatNearestToFourHundredths) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(advancePathParameter(0.0f)), 0x3D23D70Au);
  EXPECT_EQ(advancePathParameter(1.0f), 1.0f + 0.04f);
}

TEST(PlayTiming, BumpWindowsAreMetOnceEach) {
  std::vector<int> steps;
  float t = 1.0f;
  for (int step = 1; step <= 2000; ++step) {
    t = advancePathParameter(t);
    if (inBumpWindow(t)) steps.push_back(step);
  }
  // Step 276 lands just below 12.04, step 575 just above 24.0.
  EXPECT_EQ(steps, (std::vector<int>{276, 575}));

  struct Case {
    double t;
    bool inside;
  };
  const Case bounds[] = {{12.0, true},       {24.0, true},       {11.999999, false},
                         {12.039999, true},  {12.040001, false}, {24.039999, true},
                         {24.040001, false}, {1.0, false}};
  for (const Case& c : bounds) EXPECT_EQ(inBumpWindow(static_cast<float>(c.t)), c.inside) << c.t;
}

TEST(PlayTiming, CameraFieldsComeFromTheirOwnChannels) {
  cameraPath = CameraPath{};
  cameraPath.keyCount = 5;
  float* channels[] = {cameraPath.x,    cameraPath.y,     cameraPath.z,
                       cameraPath.roll, cameraPath.pitch, cameraPath.yaw};
  for (int c = 0; c < 6; ++c) {
    for (int k = 0; k < 5; ++k) channels[c][k] = static_cast<float>(10 * (c + 1) + k);
  }
  camera = Camera{};
  setCameraFromPath(1.0f);  // key 2 of each channel
  EXPECT_EQ(camera.x, 12.0f);
  EXPECT_EQ(camera.y, 22.0f);
  EXPECT_EQ(camera.z, 32.0f);
  EXPECT_EQ(camera.roll, 42.0f);
  EXPECT_EQ(camera.pitch, 52.0f);
  EXPECT_EQ(camera.yaw, 62.0f);
  cameraPath = CameraPath{};
}
}  // namespace
