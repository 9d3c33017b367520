// Records the importer hands from stage to stage: the polygon model as read and the triangle mesh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "object_file/object_file.h"

// One corner of a polygon: zero-based position index, and normal index or -1.
struct Corner {
  std::int32_t position;
  std::int32_t normal;
};

// A run of the model's corners, in the order they go round the polygon.
struct Polygon {
  std::size_t firstCorner, cornerCount;
};

// A model as the readers give it: every position once, the normals the file
// gives, and polygons whose corners name both by index.
struct PolygonModel {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Corner> corners;
  std::vector<Polygon> polygons;
  // The line a fault of the whole file is told on: the file's last (1 when
  // it is empty), or 0 in a format without lines.
  long lastLine = 0;
};

// One vertex per model position that a triangle uses, in the model's order.
struct TriangleMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3>
      fileNormals;  // sum of the file's distinct unit normals met at the vertex; zero when none
  std::vector<Triangle> triangles;
};

// A bad input: the line it was found on (0 when it belongs to no line) and why.
struct ImportError {
  long line = 0;
  std::string reason;
};
