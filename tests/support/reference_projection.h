// A double-precision reference of the rotation, camera transform and projection.
#pragma once

struct RefVec {
  double x, y, z;
};

struct RefCamera {
  double x, y, z;
  double roll, pitch, yaw;
};

struct RefScreenPoint {
  double x, y;
};

// R(a, b, c) = Z(a) X(b) Y(c) applied to v: first about y by c, then about x
// by b, then about z by a.
RefVec refRotate(RefVec v, double a, double b, double c);

// The camera-space position of a model point: R(roll, pitch, yaw) (p - camera).
RefVec refCameraSpace(const RefCamera& camera, RefVec p);

// The screen point of a camera-space position: x / z * 600 + 160 and
// y / z * 600 * 0.8 + 100.
RefScreenPoint refProject(RefVec cameraSpace);

// The demo's camera before any path or key moves it.
constexpr RefCamera refDefaultCamera{0.0, -2.0, -2.5, 0.1, 0.65, 0.0};

// Where faces may be drawn without clipping, inclusive.
constexpr double refScreenLeft = 1.0, refScreenRight = 319.0;
constexpr double refScreenTop = 1.0, refScreenBottom = 199.0;
