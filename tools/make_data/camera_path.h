// The camera path data/quorvane.spl: keys flown around the face.
#pragma once

#include <string>
#include <vector>

// One key: position and the angles that aim the camera at the face's middle.
struct CameraKey {
  double x, y, z;
  double roll, pitch, yaw;
};

std::vector<CameraKey> makeCameraKeys();

// The key count on its own line, then each key as "x,y,z" and
// "roll,pitch,yaw" lines, numbers in %g notation.
std::string makeSplineFile();
