// Writing camera keys as spline-file text.
#pragma once

#include <string>

#include "state/camera.h"

// One key as two lines, "x,y,z\n" and "roll,pitch,yaw\n": each field as a
// double in the stream's default format (%g, 6 significant digits).
std::string formatCameraKey(const Camera& key);
