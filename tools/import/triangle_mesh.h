// Turns the polygon model into the indexed triangle mesh the later stages work on.
#pragma once

#include "import_mesh.h"

// Triangulates every polygon, drops triangles that repeat a vertex, keeps
// only the positions some triangle uses (in the model's order) and gathers the
// file's normals per position (each distinct normal index once).
TriangleMesh buildTriangleMesh(const PolygonModel& model);

// Keeps only the vertices some triangle uses, in their order, renumbering the triangles.
void dropUnusedVertices(TriangleMesh& mesh);
