// Small vector and shaping helpers shared by the data-set generators.
#pragma once

#include <cmath>

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalized(Vec3 a) {
  const double len = length(a);
  return len > 0.0 ? a * (1.0 / len) : Vec3{};
}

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
