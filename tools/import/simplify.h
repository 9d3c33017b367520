// Brings a mesh within a triangle budget by vertex clustering.
#pragma once

#include <cstdint>

#include "import_mesh.h"

// Merges the vertices in each cell of the finest cubic grid over the mesh's
// bounding box (of up to 2^21 cells a side, found to within a 256th of its
// cells) that leaves at most maxTriangles triangles (after dropping the
// triangles that collapse and repeats of the same three vertices). A mesh
// already within the budget is left alone. Returns false, leaving the mesh
// alone, when only an empty mesh fits.
bool simplifyToBudget(TriangleMesh& mesh, std::int64_t maxTriangles);
