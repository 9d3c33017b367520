// Triangle meshes as the generator builds them, and their object-file text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_math.h"

struct ObjectMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one unit normal per position
  std::vector<std::array<int, 3>> triangles;

  // The position a triangle corner names (corner indices are never negative).
  const Vec3& corner(int index) const { return positions[static_cast<std::size_t>(index)]; }
};

// Unit vertex normals: the sum of the cross products of the triangles around
// each vertex (so larger triangles weigh more), normalised.
std::vector<Vec3> areaWeightedVertexNormals(const ObjectMesh& mesh);

// The object file for the mesh: up to eight comment lines padded to the nine
// header lines the loader skips (the ninth opens the block named meshName),
// the vertex list, the face count on a line of its own, the face list, then
// the normals block, whose heading holds the first capital N after the faces.
std::string formatObjectFile(const ObjectMesh& mesh, const std::vector<std::string>& comments,
                             const std::string& meshName);
