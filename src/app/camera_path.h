// The camera path: keys read from the spline file and the spline through them.
#pragma once

#include <cstdint>
#include <string>

constexpr int cameraPathCapacity = 200;
// Play mode flies from the second key to the last but one: fewer keys play no frame.
constexpr std::int32_t playablePathKeys = 5;

struct CameraPath {
  std::int32_t keyCount;
  float x[cameraPathCapacity];
  float y[cameraPathCapacity];
  float z[cameraPathCapacity];
  float roll[cameraPathCapacity];
  float pitch[cameraPathCapacity];
  float yaw[cameraPathCapacity];
};

extern CameraPath cameraPath;
extern std::int32_t keysRecorded;

// Reads the key count and keys from splineStream into cameraPath; on a read
// error restores text mode, prints its message on standard output and ends
// the process with status 1.
std::int32_t readCameraPath();
// Why the path readCameraPath read plays nothing ("no key count", "3 keys where
// a path needs 5", or why the spline file could not be opened); empty when it
// has playablePathKeys keys or more.
std::string unplayablePathReason();

// One channel's value at t on the Catmull-Rom segment between keys i+1 and
// i+2, i = trunc(t), in single precision. channel holds cameraPathCapacity
// floats; a t outside [0, cameraPathCapacity - 3) (or NaN) gives 0.
float evalSplineChannel(float t, const float* channel);

// Play timing: whether the path has ended at t (t >= keyCount - 3).
bool pathHasEnded(float t);
// The frames play mode shows from t = 1 to the path's end, stepping t as it does;
// 0 when t would stop growing first (a path too long for single precision).
std::uint64_t playFrameCount();
// Sets the six camera fields from the path at t.
void setCameraFromPath(float t);
// t + 0.04 in single precision, advancing the bump animation at its two windows.
float advancePathParameter(float t);
// Whether t lies in a bump window: 12.0 <= t < 12.04 or 24.0 <= t < 24.04, in double.
bool inBumpWindow(float t);
