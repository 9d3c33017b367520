// Vertex normals: the file's where it gave them, else area-weighted face normals.
#pragma once

#include <vector>

#include "import_mesh.h"

// Twice the area times the unit normal of a triangle: (p1 - p0) x (p2 - p0),
// pointing to the side its corners run counter-clockwise around.
Vec3 areaNormal(const TriangleMesh& mesh, const Triangle& t);

// The sum of every triangle's area normal: which way the surface faces overall.
Vec3 totalAreaNormal(const TriangleMesh& mesh);

// One unit normal per vertex: the file's normals met at the vertex, averaged;
// where there are none (or they cancel), the area-weighted sum of the normals
// of the triangles around it; (0, -1, 0) for a vertex with neither.
std::vector<Vec3> vertexNormals(const TriangleMesh& mesh);
