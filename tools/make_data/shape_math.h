// Shaping helpers shared by the data-set generators, over the tools' vector type.
#pragma once

#include <cmath>

#include "object_file/vec3.h"

// A point of a plane.
struct Vec2 {
  double x = 0.0, z = 0.0;
};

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

// The squared distance from p to the segment a-b.
inline double squaredDistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const double abx = b.x - a.x, abz = b.z - a.z;
  const double apx = p.x - a.x, apz = p.z - a.z;
  const double span = abx * abx + abz * abz;
  const double s = span > 0.0 ? clamp01((apx * abx + apz * abz) / span) : 0.0;
  const double dx = apx - s * abx, dz = apz - s * abz;
  return dx * dx + dz * dz;
}

// The squared distance from p to the quadratic curve from a to c pulled
// towards b, measured on the curve as 16 straight pieces.
inline double squaredDistanceToCurve(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  constexpr int pieces = 16;
  double nearest = squaredDistanceToSegment(p, a, a);
  Vec2 previous = a;
  for (int k = 1; k <= pieces; ++k) {
    const double s = static_cast<double>(k) / pieces, r = 1.0 - s;
    const Vec2 next{r * r * a.x + 2.0 * r * s * b.x + s * s * c.x,
                    r * r * a.z + 2.0 * r * s * b.z + s * s * c.z};
    nearest = std::fmin(nearest, squaredDistanceToSegment(p, previous, next));
    previous = next;
  }
  return nearest;
}

constexpr double pi = 3.14159265358979323846;
