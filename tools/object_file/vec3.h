// The tools' one vector type: three doubles, with the arithmetic the mesh builders share.
#pragma once

#include <cmath>
#include <cstddef>

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;

  // Component k (0 is x, 1 is y, 2 is z), for code that works axis by axis.
  double& operator[](std::size_t k) { return k == 0 ? x : (k == 1 ? y : z); }
  double operator[](std::size_t k) const { return k == 0 ? x : (k == 1 ? y : z); }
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
