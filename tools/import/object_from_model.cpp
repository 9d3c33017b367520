// The importer's stages after reading, in order, ending in the object file's text.
#include "object_from_model.h"

#include <utility>
#include <vector>

#include "normals.h"
#include "simplify.h"
#include "triangle_mesh.h"

namespace {

// The object file of the placed mesh, its header saying where it came from and how it lies.
std::string objectFileText(TriangleMesh mesh, std::vector<Vec3> normals) {
  const std::string counts = std::to_string(mesh.positions.size()) + " vertices, " +
                             std::to_string(mesh.triangles.size()) + " triangles";
  const ObjectMesh out{std::move(mesh.positions), std::move(normals), std::move(mesh.triangles)};
  return formatObjectFile(
      out,
      {"quorvane object, written by quorvane-import", "an imported model: " + counts,
       "centred on the origin, flat in the x-z plane, its front towards -y",
       "vertices: x;y;z;, ... the last ends ;;",
       "faces: 3;a,b,c;, ... zero-based, the last ends ;;",
       "then one unit normal per vertex, in vertex order"},
      "model");
}

}  // namespace

bool makeObjectFile(const PolygonModel& model, UpAxis up, std::int64_t maxTriangles,
                    ImportedObject& object, ImportError& error) {
  if (model.polygons.empty()) {
    error = {model.lastLine, "no faces"};
    return false;
  }
  TriangleMesh mesh = buildTriangleMesh(model);
  if (mesh.triangles.empty()) {
    error = {model.lastLine, "no face with three different vertices"};
    return false;
  }
  object.readTriangles = mesh.triangles.size();

  orientMesh(mesh, up);
  if (!simplifyToBudget(mesh, maxTriangles)) {
    error = {0, "cannot be simplified to " + std::to_string(maxTriangles) + " triangles or fewer"};
    return false;
  }
  placeMesh(mesh);
  std::vector<Vec3> normals = vertexNormals(mesh);
  object.vertexCount = mesh.positions.size();
  object.triangleCount = mesh.triangles.size();
  object.placed = {mesh.positions, normals, mesh.triangles};
  object.text = objectFileText(std::move(mesh), std::move(normals));
  return true;
}
