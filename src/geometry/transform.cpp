// Camera transform, perspective projection and the per-face depth keys.
#include "geometry/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/rotation.h"

namespace {
// 1 / z rounded to float. At z = 0 the quotient is the infinity of z's sign,
// formed without dividing by zero, so the vertex projects to a non-finite point.
float reciprocal(float z) {
  if (z == 0.0f) return std::copysign(std::numeric_limits<float>::infinity(), z);
  return static_cast<float>(1.0 / static_cast<double>(z));
}
}  // namespace

void transformMesh(Mesh& mesh, const Camera& camera, float scale) {
  const RotationMatrix m = makeRotation(camera.roll, camera.pitch, camera.yaw);
  const std::size_t vertexCount = std::min(mesh.modelVertices.size(), mesh.viewVertices.size());
  const double scaleD = scale;

  for (std::size_t i = 0; i < vertexCount; ++i) {
    const MeshVertex& model = mesh.modelVertices[i];
    MeshVertex& view = mesh.viewVertices[i];
    // The camera is subtracted first, then the mesh offset added, rounded once.
    const float dx = static_cast<float>(static_cast<double>(model.x) - camera.x + mesh.offsetX);
    const float dy = static_cast<float>(static_cast<double>(model.y) - camera.y + mesh.offsetY);
    const float dz = static_cast<float>(static_cast<double>(model.z) - camera.z + mesh.offsetZ);
    const Vector3 position = rotateVector(m, dx, dy, dz);
    const Vector3 normal = rotateVector(m, model.nx, model.ny, model.nz);

    const double inv = reciprocal(position.z);
    view.x = position.x;
    view.y = position.y;
    view.z = position.z;
    view.screenX = static_cast<float>(position.x * inv * scaleD + horizontalCentre);
    view.screenY =
        static_cast<float>(position.y * inv * scaleD * verticalFactor + verticalCentre);
    view.nx = normal.x;
    view.ny = normal.y;
    view.nz = normal.z;
  }

  const MeshVertex* view = mesh.viewVertices.data();
  for (MeshFace& face : mesh.faces) {
    const std::uint32_t i0 = static_cast<std::uint32_t>(face.vertexIndex[0]);
    const std::uint32_t i1 = static_cast<std::uint32_t>(face.vertexIndex[1]);
    const std::uint32_t i2 = static_cast<std::uint32_t>(face.vertexIndex[2]);
    // A face naming a vertex that does not exist keeps its keys (and is never drawn).
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const MeshVertex& p0 = view[i0];
    const MeshVertex& p1 = view[i1];
    const MeshVertex& p2 = view[i2];
    face.normalZ = static_cast<float>(
        (static_cast<double>(p2.y) - p1.y) * (static_cast<double>(p0.x) - p1.x) -
        (static_cast<double>(p0.y) - p1.y) * (static_cast<double>(p2.x) - p1.x));
    face.depth = static_cast<float>((static_cast<double>(p0.z) + p1.z + p2.z) * depthFactor);
  }
}
