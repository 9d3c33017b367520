// Eight inside triangles planned at once, one per vector lane, for the AVX2 face loop.
#pragma once

#include <cstdint>

#include "raster/fixed_point.h"
#include "raster/inside_triangle.h"

namespace raster {

constexpr int batchLanes = 8;

// The plans of eight triangles, field by field: lane i of each field holds the
// TrianglePlan value that planInsideTriangle gives triangle i. A triangle it
// returns false for (all within one row) has rows 0, and its other fields
// are those the arithmetic gives. Chains are indexed as TrianglePlan::Chain.
struct TrianglePlans {
  alignas(32) std::int32_t top[batchLanes];
  alignas(32) std::int32_t firstRows[batchLanes];
  alignas(32) std::int32_t rows[batchLanes];
  alignas(32) Fixed start[2][4][batchLanes];
  alignas(32) Fixed step[2][4][batchLanes];
  alignas(32) Fixed gu[batchLanes];
  alignas(32) Fixed gv[batchLanes];
};

// Plans the triangles corners[i][0], corners[i][1], corners[i][2] (corners
// prepared with both InsideCornerFlags set). Only for a CPU that has AVX2.
void planTrianglesAvx2(const FixedCorner (&corners)[batchLanes][3], TrianglePlans& plans);

}  // namespace raster
