// The rotation matrix and the in-place turn of a mesh's model vertices.
#include "geometry/rotation.h"

#include <cmath>

#include "geometry/simd_kernels.h"

// Builds a rotation matrix from three angles and turns a mesh with it through the active geometry
// kernels. The float sines and cosines sit in double variables, so the products and sums are
// formed in double and each entry is rounded once. Three zero angles give the identity.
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

// The turned vertices replace the old ones, so successive calls add up, each starting from already
// rounded values. View vertices are not touched and keep the earlier pose until transformMesh runs
// again.
void rotateMesh(Mesh& mesh, float a, float b, float c) {
  activeGeometryKernels().rotateVertices(mesh.modelVertices.data(), mesh.modelVertices.size(),
                                         makeRotation(a, b, c));
}
