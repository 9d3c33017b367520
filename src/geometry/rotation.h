// The rotation R(a, b, c) = Z(a) X(b) Y(c) and rotateMesh.
#pragma once

#include "geometry/mesh.h"

// Turns every model vertex (position and normal) of the mesh in place.
void rotateMesh(Mesh& mesh, float a, float b, float c);
