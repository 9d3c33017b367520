// transformMesh: camera transform and perspective projection of a mesh.
#pragma once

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

// The same on one instruction-set path (a path the CPU lacks runs as scalar);
// every path gives the same words. transformMesh uses activeSimdPath().
enum class SimdPath;
void transformMeshWith(SimdPath path, Mesh& mesh, const Camera& camera, float scale);
