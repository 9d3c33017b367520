// The importer's stages after reading, in order, ending in the object file's text.
#include "object_from_model.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "normals.h"
#include "simplify.h"
#include "triangle_mesh.h"

namespace {

// The object file of the placed mesh, its header saying where it came from and how it lies.
std::string objectFileText(TriangleMesh mesh, std::vector<Vec3> normals) {
  // Counted first, because the next statement moves both vectors out of mesh.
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

// Whether some triangle has an area: one whose corners do not lie on one line, within what
// the doubles can tell at the model's size.
bool someTriangleHasArea(const TriangleMesh& mesh) {
  Vec3 low = mesh.positions[0], high = low;
  for (const Vec3& p : mesh.positions)
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  const Vec3 extent = high - low;
  const double size = std::max({extent.x, extent.y, extent.z});
  const double smallest = 1e-12 * size * size;  // twice an area too small to show at any scale
  for (const Triangle& t : mesh.triangles) {
    const Vec3& a = mesh.positions[static_cast<std::size_t>(t[0])];
    const Vec3 n = cross(mesh.positions[static_cast<std::size_t>(t[1])] - a,
                         mesh.positions[static_cast<std::size_t>(t[2])] - a);
    if (length(n) > smallest) return true;
  }
  return false;
}

bool buildObject(const PolygonModel& model, UpAxis up, std::int64_t maxTriangles,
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
  if (!someTriangleHasArea(mesh)) {
    error = {model.lastLine,
             "no face has an area: the corners of every face lie on one point or one line"};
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

}  // namespace

bool makeObjectFile(const PolygonModel& model, UpAxis up, std::int64_t maxTriangles,
                    ImportedObject& object, ImportError& error) {
  if (!buildObject(model, up, maxTriangles, object, error)) return false;
  if (object.text.size() <= largestObjectFile) return true;
  // Too large for the demo: a budget is named that gives a file it reads, the same run
  // with that budget making the same file.
  const std::size_t tooLarge = object.text.size();
  std::int64_t budget = static_cast<std::int64_t>(object.triangleCount);
  ImportedObject trial;
  do {
    const double scale = static_cast<double>(largestObjectFile) /
                         static_cast<double>(trial.text.empty() ? tooLarge : trial.text.size());
    budget = std::max<std::int64_t>(
        1, std::min(budget - 1,
                    static_cast<std::int64_t>(static_cast<double>(budget) * scale * 0.995)));
    if (!buildObject(model, up, budget, trial, error)) return false;
  } while (trial.text.size() > largestObjectFile);
  error = {0, "its object file would take " + std::to_string(tooLarge) +
                  " bytes, more than the 64 MiB (67108864 bytes) the demo reads: " +
                  "--max-triangles " + std::to_string(budget) + " makes one that fits"};
  return false;
}
