// Triangle meshes as the tools write them, and their text in the demo's object-file layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "object_file/vec3.h"

// Three zero-based vertex indices.
using Triangle = std::array<std::int32_t, 3>;

struct ObjectMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one unit normal per position
  std::vector<Triangle> triangles;

  // The position a triangle corner names (corner indices are never negative).
  const Vec3& corner(std::int32_t index) const {
    return positions[static_cast<std::size_t>(index)];
  }
};

// Unit vertex normals: the sum of the cross products of the triangles around
// each vertex (so larger triangles weigh more), normalised.
std::vector<Vec3> areaWeightedVertexNormals(const ObjectMesh& mesh);

// The object file for the mesh: up to eight comment lines padded to the nine
// header lines the loader skips (the ninth opens the block named meshName),
// the vertex list, the face count on a line of its own, the face list, then
// the normals block, whose heading holds the first capital N after the faces.
// Numbers in fixed "%.6f", a value that prints as -0.000000 as 0.000000.
// Throws std::invalid_argument for what the loader could not read: more than
// eight comments, a header line over 78 characters, an empty mesh, a normal
// count that is not the vertex count or an index that names no vertex.
std::string formatObjectFile(const ObjectMesh& mesh, const std::vector<std::string>& comments,
                             const std::string& meshName);
