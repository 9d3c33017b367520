// The camera path: reading it, the spline through its keys and the play timing.
#include "app/camera_path.h"

#include <cstdlib>
#include <iostream>

#include "app/scene.h"
#include "app/spline_reader.h"
#include "app/spline_stream.h"
#include "app/text_mode.h"
#include "base/regular_file.h"
#include "effects/bump_maps.h"

CameraPath cameraPath;
std::int32_t keysRecorded = 0;

namespace {
// Lets unplayablePathReason tell a file without a key count from one whose count is too small; set
// only after a read that succeeded.
bool countWasRead = false;
constexpr float pathStep = 0.04f;  // 0x3D23D70A, 0.039999999105930328
}  // namespace

std::int32_t readCameraPath() {
  const SplineReadResult result = parseCameraPath(splineStream(), cameraPath);
  if (!result.ok) {
    exitInTextMode([&result] {
      std::cout << splineReadErrorMessage(result) << std::flush;
      std::cerr << splineReadProblem(result, splineFilePath) << std::flush;
    });
  }
  countWasRead = result.countRead;
  return cameraPath.keyCount;
}

std::string unplayablePathReason() {
  if (cameraPath.keyCount >= playablePathKeys) return {};
  // Asked before the count, so a file that could not be opened is reported as that and not as
  // lacking keys.
  if (const int error = splineStreamOpenError()) return openErrorText(error);
  if (!countWasRead) return "no key count";
  return std::to_string(cameraPath.keyCount) + (cameraPath.keyCount == 1 ? " key" : " keys") +
         " where a path needs " + std::to_string(playablePathKeys);
}

float evalSplineChannel(float t, const float* channel) {
  // Keeps i + 3 inside the channel and the truncation in range.
  if (!(t >= 0.0f && t < static_cast<float>(cameraPathCapacity - 3))) return 0.0f;
  const int i = static_cast<int>(t);
  const float s = t - static_cast<float>(i);
  const float p0 = channel[i], p1 = channel[i + 1], p2 = channel[i + 2], p3 = channel[i + 3];
  const float t1 = 0.5f * (p2 - p0);
  const float t2 = 0.5f * (p3 - p1);
  // a and b make the cubic start at p1 with slope t1 and end at p2 with slope t2, so neighbouring
  // segments join smoothly. Keys 0, 1, 3, 4 give t1 = t2 = 1.5, a = -1, b = 1.5, and at s = 0.5
  // the value 2.
  const float a = t2 - 2.0f * p2 + t1 + 2.0f * p1;
  const float b = 0.5f * (t2 - 3.0f * a - t1);
  return a * s * s * s + b * s * s + t1 * s + p1;
}

bool pathHasEnded(float t) {
  // Exact in double for every 32-bit count, so nothing overflows.
  return static_cast<double>(t) >= static_cast<double>(cameraPath.keyCount) - 3.0;
}

std::uint64_t playFrameCount() {
  std::uint64_t frames = 0;
  for (float t = 1.0f; !pathHasEnded(t); ++frames) {
    const float next = t + pathStep;
    // Single precision stalls at 1048576, where neighbouring floats lie 0.125 apart and adding
    // 0.04 rounds back to t; without this test the loop would never end.
    if (next == t) return 0;
    t = next;
  }
  return frames;
}

void setCameraFromPath(float t) {
  camera.x = evalSplineChannel(t, cameraPath.x);
  camera.y = evalSplineChannel(t, cameraPath.y);
  camera.z = evalSplineChannel(t, cameraPath.z);
  camera.roll = evalSplineChannel(t, cameraPath.roll);
  camera.pitch = evalSplineChannel(t, cameraPath.pitch);
  camera.yaw = evalSplineChannel(t, cameraPath.yaw);
}

bool inBumpWindow(float t) {
  const double at = t;
  return (12.0 <= at && at < 12.04) || (24.0 <= at && at < 24.04);
}

float advancePathParameter(float t) {
  const float next = t + pathStep;
  // Tested at the new value, so the step from 11.98 to 12.02 advances the bump frame and the next
  // one, to 12.06, does not.
  if (inBumpWindow(next)) advanceBumpFrame();  // the windows are disjoint: one call at most
  return next;
}
