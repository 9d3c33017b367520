// The face loop of drawFaces: what every path shares of it, and the pieces it is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "raster/screen_polygon.h"
#include "raster/triangle_plan.h"
#include "state/mesh.h"

// What prepareInsideCorner found out about a view vertex.
enum InsideCornerFlags : std::uint8_t {
  strictlyInside = 1,  // 1 < screenX < 319 and 1 < screenY < 199 (so finite, and no margin touched)
  textureFits = 2,     // u * 65536 and v * 65536 fit 32 bits
};

// Converts the view vertex's screen position and texture coordinates (words
// 12, 13, 10, 11) into corner; returns its InsideCornerFlags. corner is filled
// only when both flags are set.
std::uint8_t prepareInsideCorner(const MeshVertex& view, FixedCorner& corner);

namespace raster {

// The rows [top, end) of the page a thread draws; every row unless a band is set.
struct RowBand {
  std::int32_t top = 0;
  std::int32_t end = std::numeric_limits<std::int32_t>::max();
  bool holds(std::int32_t row) const { return (row >= top) & (row < end); }
};
// The band of the calling thread.
extern thread_local RowBand rowBand;

// The vector face loops compare face and vertex indices as 32-bit signed lanes: a mesh
// with this many faces or vertices or more is drawn by the scalar loop.
constexpr std::size_t laneIndexLimit = std::size_t{1} << 28;
inline bool fitsLaneIndices(const Mesh& mesh) {
  return mesh.faces.size() < laneIndexLimit && mesh.viewVertices.size() < laneIndexLimit;
}

// The first part of the scalar drawFaces: every view vertex of mesh converted once,
// for drawPreparedFaces, which may then run on several threads, one band each.
void prepareInsideCorners(const Mesh& mesh);
// The same in slices, for several threads: the arrays sized for mesh first (on one
// thread), then each slice of vertices [first, end) converted, the slices on any threads.
void sizeInsideCorners(const Mesh& mesh);
void prepareInsideCornerSlice(const Mesh& mesh, std::size_t first, std::size_t end);
// The second part: the faces in order, each row drawn only when rowBand holds it.
void drawPreparedFaces(const Mesh& mesh, const std::int32_t* order, std::int32_t count);

// The working polygons of the faces that go through the clipper.
struct FaceScratch {
  ScreenPolygon face{{}, 3};  // three corners, refilled per face
  ScreenPolygon clipped{};
};

// A face with a corner on or beyond a margin, or not finite: gathered into a
// polygon, then drawn directly, clipped, or left out.
void drawFaceThroughClipper(const MeshVertex* views, const std::size_t (&index)[3],
                            FaceScratch& scratch);

}  // namespace raster
