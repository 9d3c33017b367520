// transformMesh: camera transform and perspective projection of a mesh.
#pragma once

#include "geometry/camera.h"
#include "geometry/mesh.h"

// Fills words 0-5, 12 and 13 of every view vertex and normalZ and depth of every face.
void transformMesh(Mesh& mesh, const Camera& camera, float scale);
