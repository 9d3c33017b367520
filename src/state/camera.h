// The Camera: a position and three angles, six single-precision floats.
#pragma once

struct Camera {
  float x, y, z;
  float roll, pitch, yaw;  // radians about z, x and y
};
