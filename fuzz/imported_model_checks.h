// What the importer's fuzz targets require of a model a reader gave: whole and in range, and
// turned into an object file that the demo's loader reads back with the same counts.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "geometry/mesh_loader.h"
#include "import_mesh.h"
#include "object_from_model.h"

inline void require(bool condition) {
  if (!condition) std::abort();
}

inline bool storable(const Vec3& v) {
  for (std::size_t k = 0; k < 3; ++k)
    if (!std::isfinite(v[k]) || std::fabs(v[k]) > double{FLT_MAX}) return false;
  return true;
}

inline void checkModel(const PolygonModel& model) {
  for (const Vec3& p : model.positions) require(storable(p));
  for (const Vec3& n : model.normals) require(storable(n));
  for (const Corner& c : model.corners) {
    require(c.position >= 0 && static_cast<std::size_t>(c.position) < model.positions.size());
    require(c.normal >= -1 &&
            (c.normal < 0 || static_cast<std::size_t>(c.normal) < model.normals.size()));
  }
  for (const Polygon& p : model.polygons) {
    require(p.cornerCount >= 3);
    require(p.firstCorner <= model.corners.size() &&
            p.cornerCount <= model.corners.size() - p.firstCorner);
  }
}

// The rest of the import, with a budget small enough that simplification runs often.
inline void checkImport(const PolygonModel& model, std::int64_t maxTriangles) {
  checkModel(model);
  ImportedObject object;
  ImportError error;
  if (!makeObjectFile(model, UpAxis::y, maxTriangles, object, error)) {
    require(!error.reason.empty());
    return;
  }
  require(object.triangleCount >= 1 &&
          object.triangleCount <= static_cast<std::size_t>(maxTriangles));
  std::istringstream in(object.text);
  Mesh mesh;
  require(parseMesh(mesh, in) == MeshLoadError::none);
  require(static_cast<std::size_t>(mesh.vertexCount) == object.vertexCount);
  require(static_cast<std::size_t>(mesh.faceCount) == object.triangleCount);
}
