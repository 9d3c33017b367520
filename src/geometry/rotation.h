// The rotation R(a, b, c) = Z(a) X(b) Y(c), its matrix record, and rotateMesh.
#pragma once

#include "state/mesh.h"

// The nine entries of R(a, b, c), row by row, each held in single precision.
struct RotationMatrix {
  float r[3][3];
};

// A vector of three single-precision components.
struct Vector3 {
  float x, y, z;
};

// Builds R(a, b, c): a vector is turned about y by c, then about x by b, then
// about z by a. Sines and cosines are taken in double from the float angles and
// kept as floats; each entry is formed in double from those floats and kept as a float.
RotationMatrix makeRotation(float a, float b, float c);

// R times (x, y, z). Each component is the sum of its three products formed in
// double, left to right, and rounded to float once. All inputs are read first.
inline Vector3 rotateVector(const RotationMatrix& m, float x, float y, float z) {
  const double dx = x, dy = y, dz = z;
  return {static_cast<float>(m.r[0][0] * dx + m.r[0][1] * dy + m.r[0][2] * dz),
          static_cast<float>(m.r[1][0] * dx + m.r[1][1] * dy + m.r[1][2] * dz),
          static_cast<float>(m.r[2][0] * dx + m.r[2][1] * dy + m.r[2][2] * dz)};
}

// Turns every model vertex (position and normal) of the mesh in place.
void rotateMesh(Mesh& mesh, float a, float b, float c);
