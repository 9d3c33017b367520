// The fast path of drawFaces: faces inside the drawable area, from corners converted per vertex.
#pragma once

#include <cstdint>

#include "state/mesh.h"

// A corner's scratch words as integers: x * 65536, whole row y, u * 65536 and
// v * 65536, each truncated, as drawTexturedPolygon forms them.
struct FixedCorner {
  std::int32_t x, y, u, v;
};

// What prepareInsideCorner found out about a view vertex.
enum InsideCornerFlags : std::uint8_t {
  strictlyInside = 1,  // 1 < screenX < 319 and 1 < screenY < 199 (so finite, and no margin touched)
  textureFits = 2,     // u * 65536 and v * 65536 fit 32 bits
};

// Converts the view vertex's screen position and texture coordinates (words
// 12, 13, 10, 11) into corner; returns its InsideCornerFlags. corner is filled
// only when both flags are set.
std::uint8_t prepareInsideCorner(const MeshVertex& view, FixedCorner& corner);

// Draws the triangle c0, c1, c2 (in that order) exactly as drawTexturedPolygon
// draws a three-corner polygon with those scratch words, for corners that were
// prepared with both flags set.
void fillInsideTriangle(const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2);
// The same with the plan in vector lanes; only for a CPU that has AVX2.
void fillInsideTriangleAvx2(const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2);
