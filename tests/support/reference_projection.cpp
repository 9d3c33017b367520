// Double-precision rotation, camera transform and projection for the tests.
#include "support/reference_projection.h"

#include <cmath>

// Takes a model point to its screen position in double precision: refCameraSpace subtracts the
// camera position and hands the difference to refRotate, and refProject divides by the depth that
// comes out.
RefVec refRotate(RefVec v, double a, double b, double c) {
  const double sa = std::sin(a), ca = std::cos(a);
  const double sb = std::sin(b), cb = std::cos(b);
  const double sc = std::sin(c), cc = std::cos(c);
  const double r[3][3] = {
      {sa * sb * sc + ca * cc, sa * cb, ca * sc - sa * sb * cc},
      {ca * sb * sc - sa * cc, ca * cb, -ca * sb * cc - sa * sc},
      {-cb * sc, sb, cb * cc},
  };
  return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z,
          r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
          r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

RefVec refCameraSpace(const RefCamera& camera, RefVec p) {
  return refRotate({p.x - camera.x, p.y - camera.y, p.z - camera.z}, camera.roll, camera.pitch,
                   camera.yaw);
}

// Needs a nonzero z. For (0.5, -0.25, 2.5) the result is x = 0.2 * 600 + 160 = 280 and y = -0.1 *
// 480 + 100 = 52.
RefScreenPoint refProject(RefVec cameraSpace) {
  return {cameraSpace.x / cameraSpace.z * 600.0 + 160.0,
          cameraSpace.y / cameraSpace.z * 600.0 * 0.8 + 100.0};
}
