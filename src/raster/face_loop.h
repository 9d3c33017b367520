// The face loop of drawFaces: what every path shares of it, and the pieces it is made of.
#pragma once

#include <cstddef>
#include <cstdint>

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
