// Builds the indexed triangle mesh: one vertex per model position, the file's normals summed on it.
#include "triangle_mesh.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "triangulate.h"

namespace {

bool repeatsVertex(const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

}  // namespace

void dropUnusedVertices(TriangleMesh& mesh) {
  std::vector<std::int32_t> renumber(mesh.positions.size(), -1);
  for (const Triangle& t : mesh.triangles)
    for (std::int32_t v : t) renumber[static_cast<std::size_t>(v)] = 0;
  std::int32_t next = 0;
  for (std::size_t v = 0; v < renumber.size(); ++v) {
    if (renumber[v] < 0) continue;
    renumber[v] = next;
    mesh.positions[static_cast<std::size_t>(next)] = mesh.positions[v];
    mesh.fileNormals[static_cast<std::size_t>(next)] = mesh.fileNormals[v];
    ++next;
  }
  mesh.positions.resize(static_cast<std::size_t>(next));
  mesh.fileNormals.resize(static_cast<std::size_t>(next));
  for (Triangle& t : mesh.triangles)
    for (std::int32_t& v : t) v = renumber[static_cast<std::size_t>(v)];
}

TriangleMesh buildTriangleMesh(const PolygonModel& model) {
  TriangleMesh mesh;
  mesh.positions = model.positions;
  mesh.fileNormals.assign(model.positions.size(), Vec3{0.0, 0.0, 0.0});
  std::vector<Triangle> triangles;
  std::vector<std::int32_t> corners;
  // Each normal counts once at a position however many corners there give
  // it, so a flat side split into triangles weighs as much as a side that is not.
  std::unordered_set<std::uint64_t> normalsMet;
  for (const Polygon& polygon : model.polygons) {
    corners.clear();
    for (std::size_t c = 0; c < polygon.cornerCount; ++c) {
      const Corner& corner = model.corners[polygon.firstCorner + c];
      corners.push_back(corner.position);
      if (corner.normal < 0) continue;
      const std::uint64_t pair = static_cast<std::uint64_t>(corner.position) << 32 |
                                 static_cast<std::uint32_t>(corner.normal);
      if (!normalsMet.insert(pair).second) continue;
      const Vec3& n = model.normals[static_cast<std::size_t>(corner.normal)];
      const double length = std::sqrt(dot(n, n));
      if (!(length > 0.0) || !std::isfinite(length)) continue;  // a zero normal says nothing
      Vec3& sum = mesh.fileNormals[static_cast<std::size_t>(corner.position)];
      for (std::size_t k = 0; k < 3; ++k) sum[k] += n[k] / length;
    }
    triangles.clear();
    triangulatePolygon(mesh.positions, corners, triangles);
    for (const Triangle& t : triangles)
      if (!repeatsVertex(t)) mesh.triangles.push_back(t);
  }
  dropUnusedVertices(mesh);
  return mesh;
}
