// transformMesh: camera transform and perspective projection of a mesh.
#pragma once

#include "geometry/rotation.h"
#include "state/camera.h"
#include "state/mesh.h"

// Projection constants: the screen centre and the vertical and depth factors.
constexpr float horizontalCentre = 160.0f;
constexpr double verticalCentre = 100.0;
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
};
CameraTransform cameraTransform(const Mesh& mesh, const Camera& camera, float scale);
