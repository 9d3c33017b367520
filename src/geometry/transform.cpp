// Mesh turns, camera transform and depth keys: the scalar reference kernels, and transformMesh.
#include "geometry/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/simd_kernels.h"

namespace {
// 1 / z rounded to float. At z = 0 the quotient is the infinity of z's sign,
// formed without dividing by zero, so the vertex projects to a non-finite point.
float reciprocal(float z) {
  if (z == 0.0f) return std::copysign(std::numeric_limits<float>::infinity(), z);
  // The quotient is formed in double and rounded once, so z = 4 gives exactly 0.25 and z = 3 the
  // float nearest to one third.
  return static_cast<float>(1.0 / static_cast<double>(z));
}

// Position and normal are both worked out before the first write to view, so model and view may be
// the same vertex. The normal is only rotated: camera and offset move points, not directions.
void transformVertex(const MeshVertex& model, MeshVertex& view, const CameraTransform& t) {
  // The camera is subtracted first, then the mesh offset added, rounded once.
  const float dx = static_cast<float>(static_cast<double>(model.x) - t.camera[0] + t.offset[0]);
  const float dy = static_cast<float>(static_cast<double>(model.y) - t.camera[1] + t.offset[1]);
  const float dz = static_cast<float>(static_cast<double>(model.z) - t.camera[2] + t.offset[2]);
  const Vector3 position = rotateVector(t.rotation, dx, dy, dz);
  const Vector3 normal = rotateVector(t.rotation, model.nx, model.ny, model.nz);

  // Uses z already rounded to float, as the vector forms do; dividing by the unrounded sum could
  // change the last bit of the screen words.
  const double inv = reciprocal(position.z);
  view.x = position.x;
  view.y = position.y;
  view.z = position.z;
  // With x = 2, z = 4, scale 256 and centre 160: 2 * 0.25 * 256 + 160 = 288. inv is a double, so
  // the products stay in double until the cast.
  view.screenX = static_cast<float>(position.x * inv * t.scale + t.centreX);
  view.screenY = static_cast<float>(position.y * inv * t.scale * verticalFactor + t.centreY);
  view.nx = normal.x;
  view.ny = normal.y;
  view.nz = normal.z;
}
}  // namespace

void geometry::scalar::rotateVertices(MeshVertex* vertices, std::size_t count,
                                      const RotationMatrix& m) {
  for (std::size_t i = 0; i < count; ++i) {
    MeshVertex& vertex = vertices[i];
    // Both vectors are rotated before anything is stored, because each result component needs all
    // three old ones.
    const Vector3 position = rotateVector(m, vertex.x, vertex.y, vertex.z);
    const Vector3 normal = rotateVector(m, vertex.nx, vertex.ny, vertex.nz);
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.z = position.z;
    vertex.nx = normal.x;
    vertex.ny = normal.y;
    vertex.nz = normal.z;
  }
}

void geometry::scalar::transformVertices(const MeshVertex* model, MeshVertex* view,
                                         std::size_t count, const CameraTransform& transform) {
  for (std::size_t i = 0; i < count; ++i) transformVertex(model[i], view[i], transform);
}

void geometry::scalar::faceKeys(MeshFace* faces, std::size_t faceCount, const MeshVertex* view,
                                std::size_t vertexCount) {
  for (std::size_t f = 0; f < faceCount; ++f) {
    MeshFace& face = faces[f];
    // As unsigned, a negative index becomes huge (-1 is 4294967295), so the single upper-bound
    // test rejects it too.
    const std::uint32_t i0 = static_cast<std::uint32_t>(face.vertexIndex[0]);
    const std::uint32_t i1 = static_cast<std::uint32_t>(face.vertexIndex[1]);
    const std::uint32_t i2 = static_cast<std::uint32_t>(face.vertexIndex[2]);
    // A face naming a vertex that does not exist keeps its keys (and is never drawn).
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const MeshVertex& p0 = view[i0];
    const MeshVertex& p1 = view[i1];
    const MeshVertex& p2 = view[i2];
    // The z component of a cross product of two edges, whose sign gives the winding: corners
    // (1,0), (0,0), (0,1) give 1, and swapping the first and last gives -1.
    face.normalZ =
        static_cast<float>((static_cast<double>(p2.y) - p1.y) * (static_cast<double>(p0.x) - p1.x) -
                           (static_cast<double>(p0.y) - p1.y) * (static_cast<double>(p2.x) - p1.x));
    // The mean z of the corners: 3, 6 and 9 give 6.
    face.depth = static_cast<float>((static_cast<double>(p0.z) + p1.z + p2.z) * depthFactor);
  }
}

CameraTransform cameraTransform(const Mesh& mesh, const Camera& camera, float scale) {
  // Filled by position, so the order must follow the fields of CameraTransform; swapped doubles
  // would still compile.
  return {makeRotation(camera.roll, camera.pitch, camera.yaw),
          {camera.x, camera.y, camera.z},
          {mesh.offsetX, mesh.offsetY, mesh.offsetZ},
          scale,
          horizontalCentre(),
          verticalCentre()};
}

void transformMesh(Mesh& mesh, const Camera& camera, float scale) {
  const CameraTransform t = cameraTransform(mesh, camera, scale);
  // With 10 model and 8 view vertices, 8 are transformed, and faces naming vertex 8 or 9 keep
  // their old keys.
  const std::size_t vertexCount = std::min(mesh.modelVertices.size(), mesh.viewVertices.size());
  const GeometryKernels& kernels = activeGeometryKernels();
  kernels.transformVertices(mesh.modelVertices.data(), mesh.viewVertices.data(), vertexCount, t);
  // Must follow transformVertices, since it reads the view positions just written.
  kernels.faceKeys(mesh.faces.data(), mesh.faces.size(), mesh.viewVertices.data(), vertexCount);
}
