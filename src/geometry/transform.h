// transformMesh: camera transform and perspective projection of a mesh.
#pragma once

#include "geometry/rotation.h"
#include "state/camera.h"
#include "state/mesh.h"
#include "state/screen_size.h"

// Projection constants: the screen centre (160, 100 at 320x200, the middle of the run's
// ScreenSize) and the vertical and depth factors.
inline double horizontalCentre() { return 0.5 * screenSize.width; }
inline double verticalCentre() { return 0.5 * screenSize.height; }
constexpr double verticalFactor = 0.8;
constexpr double depthFactor = 1.0 / 3.0;  // the double nearest to one third

// Fills words 0-5, 12 and 13 of every view vertex and normalZ and depth of every face.
// A vertex at camera-space z = 0 gets a non-finite screen position.
void transformMesh(Mesh& mesh, const Camera& camera, float scale);

// What transformMesh applies to every vertex of a mesh, the single-precision
// inputs widened to double.
struct CameraTransform {
  RotationMatrix rotation;
  double camera[3];  // subtracted first
  double offset[3];  // then added
  double scale;
  double centreX, centreY;  // then the screen centre added
};
CameraTransform cameraTransform(const Mesh& mesh, const Camera& camera, float scale);
