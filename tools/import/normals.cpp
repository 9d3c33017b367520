// Area-weighted vertex normals and the mesh's overall facing.
#include "normals.h"

#include <cmath>
#include <cstddef>

namespace {

// Face normals keep their cross-product length, so adding them up weights each triangle by its
// area. Vertex normals are gathered that way over every corner, then scaled to length 1 only at
// the end. Triangle indices must lie within positions, and fileNormals must have an entry for each
// position.
bool normalise(Vec3& v) {
  const double length = std::sqrt(dot(v, v));
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  for (std::size_t k = 0; k < 3; ++k) v[k] /= length;
  return true;
}

}  // namespace

Vec3 areaNormal(const TriangleMesh& mesh, const Triangle& t) {
  const Vec3& p0 = mesh.positions[static_cast<std::size_t>(t[0])];
  const Vec3& p1 = mesh.positions[static_cast<std::size_t>(t[1])];
  const Vec3& p2 = mesh.positions[static_cast<std::size_t>(t[2])];
  // Corners (0,0,0), (2,0,0) and (0,2,0) give (0,0,4), twice the area of 2.
  return cross(p1 - p0, p2 - p0);
}

Vec3 totalAreaNormal(const TriangleMesh& mesh) {
  Vec3 total{0.0, 0.0, 0.0};
  for (const Triangle& t : mesh.triangles) {
    const Vec3 n = areaNormal(mesh, t);
    for (std::size_t k = 0; k < 3; ++k) total[k] += n[k];
  }
  return total;
}

std::vector<Vec3> vertexNormals(const TriangleMesh& mesh) {
  std::vector<Vec3> computed(mesh.positions.size(), Vec3{0.0, 0.0, 0.0});
  for (const Triangle& t : mesh.triangles) {
    const Vec3 n = areaNormal(mesh, t);
    for (std::int32_t v : t)
      for (std::size_t k = 0; k < 3; ++k) computed[static_cast<std::size_t>(v)][k] += n[k];
  }
  std::vector<Vec3> normals(mesh.positions.size());
  for (std::size_t v = 0; v < normals.size(); ++v) {
    Vec3 n = mesh.fileNormals[v];
    if (normalise(n)) {
      normals[v] = n;
      continue;
    }
    n = computed[v];
    // Reached with a zero sum when no triangle uses the vertex or its triangles cancel out.
    normals[v] = normalise(n) ? n : Vec3{0.0, -1.0, 0.0};
  }
  return normals;
}
