// Camera path (placeholder: an empty path until the spline file is read).
#include "app/camera_path.h"

CameraPath cameraPath;
std::int32_t keysRecorded = 0;

std::int32_t readCameraPath() { return cameraPath.keyCount; }

float evalSplineChannel(float t, const float* channel) {
  (void)t;
  return channel[0];
}

bool pathHasEnded(float t) {
  return static_cast<double>(t) >= static_cast<double>(cameraPath.keyCount) - 3.0;
}

void setCameraFromPath(float t) { (void)t; }

float advancePathParameter(float t) { return t + 0.04f; }
