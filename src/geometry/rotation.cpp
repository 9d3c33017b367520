// The rotation matrix and the in-place turn of a mesh's model vertices.
#include "geometry/rotation.h"

#include <cmath>

#include "base/simd_path.h"
#include "geometry/transform_lanes.h"

RotationMatrix makeRotation(float a, float b, float c) {
  const double sa = static_cast<float>(std::sin(static_cast<double>(a)));
  const double ca = static_cast<float>(std::cos(static_cast<double>(a)));
  const double sb = static_cast<float>(std::sin(static_cast<double>(b)));
  const double cb = static_cast<float>(std::cos(static_cast<double>(b)));
  const double sc = static_cast<float>(std::sin(static_cast<double>(c)));
  const double cc = static_cast<float>(std::cos(static_cast<double>(c)));
  RotationMatrix m;
  m.r[0][0] = static_cast<float>(sa * sb * sc + ca * cc);
  m.r[0][1] = static_cast<float>(sa * cb);
  m.r[0][2] = static_cast<float>(ca * sc - sa * sb * cc);
  m.r[1][0] = static_cast<float>(ca * sb * sc - sa * cc);
  m.r[1][1] = static_cast<float>(ca * cb);
  m.r[1][2] = static_cast<float>(-ca * sb * cc - sa * sc);
  m.r[2][0] = static_cast<float>(-cb * sc);
  m.r[2][1] = static_cast<float>(sb);
  m.r[2][2] = static_cast<float>(cb * cc);
  return m;
}

void rotateMeshWith(SimdPath path, Mesh& mesh, float a, float b, float c) {
  const RotationMatrix m = makeRotation(a, b, c);
  MeshVertex* vertices = mesh.modelVertices.data();
  const std::size_t count = mesh.modelVertices.size();
  std::size_t i = path == SimdPath::avx2 && simdPathAvailable(path)
                      ? geometry::rotateVerticesAvx2(vertices, count, m)
                      : 0;
  for (; i < count; ++i) {
    MeshVertex& vertex = vertices[i];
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

void rotateMesh(Mesh& mesh, float a, float b, float c) {
  rotateMeshWith(activeSimdPath(), mesh, a, b, c);
}
