// The mesh records: Mesh, its fourteen-word MeshVertex and its MeshFace.
#pragma once

#include <cstdint>
#include <vector>

// One vertex; the same record is a model vertex, a view vertex and a corner
// of a ScreenPolygon. Words 6-9 are the rasterizer's scratch.
struct MeshVertex {
  float x, y, z;           // words 0-2: position (screen x, y in a polygon corner)
  float nx, ny, nz;        // words 3-5: normal
  float scratchX;          // word 6: x * 65536, truncated (16.16 screen x)
  float scratchY;          // word 7: y truncated (whole screen row)
  float scratchU;          // word 8: u * 65536, truncated
  float scratchV;          // word 9: v * 65536, truncated
  float u, v;              // words 10-11: texture coordinates in texels
  float screenX, screenY;  // words 12-13: projected screen position
};
static_assert(sizeof(MeshVertex) == 14 * sizeof(float));

struct MeshFace {
  std::int32_t vertexIndex[3];
  float normalX, normalY, normalZ;
  float depth;  // depth key: mean z of the three corners
};
static_assert(sizeof(MeshFace) == 7 * 4);

struct Mesh {
  std::int32_t vertexCount = 0;
  std::int32_t faceCount = 0;
  std::vector<MeshVertex> modelVertices;  // object space, turned in place by rotateMesh
  std::vector<MeshVertex> viewVertices;   // camera space and screen position, plus u, v
  std::vector<MeshFace> faces;
  float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
};
