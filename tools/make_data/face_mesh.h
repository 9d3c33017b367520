// The face relief mask: its height terms, its carving and its triangle mesh.
#pragma once

#include "face_features.h"
#include "object_file.h"

// The mask lies in the x-z plane, forehead towards +z, chin towards -z, and
// its relief rises towards -y. Its rim stays within faceHalfLength of the y axis.

// Height of the relief above the rim plane (the surface is at y = -height);
// 0 on and outside the rim.
double faceRelief(double x, double z);

// The part of the relief above the skull's dome: brows, sockets, nose, lips...
double faceFeatureRelief(double x, double z);

// The same features as height-map units to carve into the stone, with the
// mask's fall towards its rim.
double faceCarving(double x, double z);

// The mask as a triangle mesh with the given number of grid cells per side.
ObjectMesh makeFaceMesh(int cellsPerSide);
constexpr int faceCellsPerSide = 64;  // the shipped mesh: 8,192 triangles

// The extremes of the shipped mesh's x and z, over which its texture is laid
// (texel row 5 at minX to 245 at maxX, column 5 at minZ to 245 at maxZ).
struct FaceExtent {
  double minX, maxX, minZ, maxZ;
};
FaceExtent faceExtent();

// The object file data/quorvane.x.
std::string makeFaceObjectFile();
