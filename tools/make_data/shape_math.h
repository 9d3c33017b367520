// Shaping helpers shared by the data-set generators, over the tools' vector type.
#pragma once

#include <cmath>

#include "object_file/vec3.h"

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// 0 at edge0, 1 at edge1, smooth (zero slope) at both ends.
inline double smoothstep(double edge0, double edge1, double v) {
  const double s = clamp01((v - edge0) / (edge1 - edge0));
  return s * s * (3.0 - 2.0 * s);
}

// A smooth hill of height 1 at q = 0 that reaches 0, flat, at q = 1, where q
// is the squared normalised distance from its centre; 0 beyond.
inline double hill(double q) {
  if (q >= 1.0) return 0.0;
  const double w = 1.0 - q;
  return w * w * w;
}

// An elliptical hill centred on (cx, cz) with radii rx and rz.
inline double ellipticalHill(double x, double z, double cx, double cz, double rx, double rz) {
  const double dx = (x - cx) / rx;
  const double dz = (z - cz) / rz;
  return hill(dx * dx + dz * dz);
}

constexpr double pi = 3.14159265358979323846;
