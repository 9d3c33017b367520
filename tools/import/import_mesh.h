// Records the importer hands from stage to stage: the OBJ model as read and the triangle mesh.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Vec3 = std::array<double, 3>;
using Triangle = std::array<std::int32_t, 3>;

// One corner of an OBJ face: zero-based position index, and normal index or -1.
struct ObjCorner {
  std::int32_t position;
  std::int32_t normal;
};

struct ObjPolygon {
  std::vector<ObjCorner> corners;
  long line;  // where the face was written, for messages
};

struct ObjModel {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<ObjPolygon> polygons;
  long lastLine = 0;  // number of the file's last line
};

// One vertex per OBJ position that a triangle uses, in the file's order.
struct TriangleMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3>
      fileNormals;  // sum of the file's unit normals met at the vertex; zero when none
  std::vector<Triangle> triangles;
};

// A bad input: the line it was found on (0 when it belongs to no line) and why.
struct ImportError {
  long line = 0;
  std::string reason;
};

inline Vec3 operator-(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
