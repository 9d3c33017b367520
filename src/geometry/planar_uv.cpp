// Planar texture coordinates: u from x, v from z, each spread over 5 to 245 texels.
#include "geometry/planar_uv.h"

#include <algorithm>
#include <cmath>

#include "state/scene_state.h"

namespace {
constexpr double textureSpan = 240.0;
constexpr double textureMargin = 5.0;

// 240 / extent in double, kept as float. A zero extent (never divided by), a
// non-finite one, or one so small that the scale overflows float gives 0, so
// every coordinate is 5.
float planarScale(float maximum, float minimum) {
  const double extent = static_cast<double>(maximum) - static_cast<double>(minimum);
  if (extent == 0.0 || !std::isfinite(extent)) return 0.0f;
  const float scale = static_cast<float>(textureSpan / extent);
  return std::isfinite(scale) ? scale : 0.0f;
}

// (value - minimum) * scale rounded to float, then + 5 rounded to float.
float planarCoordinate(float value, float minimum, float scale) {
  if (scale == 0.0f) return static_cast<float>(textureMargin);
  const double offset = static_cast<double>(value) - static_cast<double>(minimum);
  const float product = static_cast<float>(offset * static_cast<double>(scale));
  return static_cast<float>(static_cast<double>(product) + textureMargin);
}
}  // namespace

void assignPlanarUV(Mesh& mesh) {
  // The low start is 99990, not 99999: a mesh lying wholly above it keeps 99990.
  float maxX = -99999.0f, maxZ = -99999.0f;
  float minX = 99990.0f, minZ = 99990.0f;
  for (const MeshVertex& vertex : mesh.modelVertices) {
    if (vertex.x > maxX) maxX = vertex.x;
    if (vertex.x < minX) minX = vertex.x;
    if (vertex.z > maxZ) maxZ = vertex.z;
    if (vertex.z < minZ) minZ = vertex.z;
  }
  const float scaleU = planarScale(maxX, minX);
  const float scaleV = planarScale(maxZ, minZ);
  const std::size_t count = std::min(mesh.modelVertices.size(), mesh.viewVertices.size());
  for (std::size_t k = 0; k < count; ++k) {
    const MeshVertex& model = mesh.modelVertices[k];
    mesh.viewVertices[k].u = planarCoordinate(model.x, minX, scaleU);
    mesh.viewVertices[k].v = planarCoordinate(model.z, minZ, scaleV);
  }
}

void assignPlanarUV() {
  for (Mesh& mesh : meshes) assignPlanarUV(mesh);
}
