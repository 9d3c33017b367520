// The face loop of drawFaces, shared by the instruction-set paths of the inside-face fill.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/inside_triangle.h"
#include "raster/screen_polygon.h"
#include "state/mesh.h"

namespace raster {

// The face mesh as drawFaces sees it, with its view vertices converted for the fast path.
struct FaceList {
  const MeshFace* faces;
  std::size_t faceCount;
  const MeshVertex* views;
  std::size_t vertexCount;
  const FixedCorner* corners;  // prepareInsideCorner of each view vertex
  const std::uint8_t* flags;   // and its flags
};

// The working polygons of the faces that go through the clipper.
struct FaceScratch {
  ScreenPolygon face;  // count 3, corners refilled per face
  ScreenPolygon clipped;
};

// A face with a corner on or beyond a margin, or not finite: gathered into a
// polygon, then drawn directly, clipped, or left out.
void drawFaceThroughClipper(const MeshVertex* views, const std::size_t (&index)[3],
                            FaceScratch& scratch);

// Draws the faces in the order given. A face with all three corners strictly
// inside the drawable area is drawn by fill from its converted corners (or, with
// a texture coordinate beyond 16.16, not at all, as the scan converter would
// do); every other face goes through the clipper. Faces and vertices that do
// not exist are skipped.
template <typename Fill>
[[gnu::always_inline]] inline void drawFaceList(const FaceList& list, const std::int32_t* order,
                                                std::int32_t count, FaceScratch& scratch,
                                                Fill fill) {
  constexpr std::uint8_t fastCorner = strictlyInside | textureFits;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t faceIndex = static_cast<std::uint32_t>(order[i]);
    if (faceIndex >= list.faceCount) continue;
    const std::int32_t* corners = list.faces[faceIndex].vertexIndex;
    const std::size_t index[3] = {static_cast<std::uint32_t>(corners[0]),
                                  static_cast<std::uint32_t>(corners[1]),
                                  static_cast<std::uint32_t>(corners[2])};
    if (index[0] >= list.vertexCount || index[1] >= list.vertexCount ||
        index[2] >= list.vertexCount)
      continue;
    const std::uint8_t all = list.flags[index[0]] & list.flags[index[1]] & list.flags[index[2]];
    if (all & strictlyInside) {
      if (all == fastCorner)
        fill(list.corners[index[0]], list.corners[index[1]], list.corners[index[2]]);
      continue;
    }
    drawFaceThroughClipper(list.views, index, scratch);
  }
}

// drawFaces of the given mesh arrays: each view vertex prepared once, then
// drawFaceList with fillInsideTriangle. The reference for the vector path.
void drawFacesScalar(const MeshFace* faces, std::size_t faceCount, const MeshVertex* views,
                     std::size_t vertexCount, const std::int32_t* order, std::int32_t count,
                     FaceScratch& scratch);

// The same pixels on AVX2: the view vertices prepared eight at a time and the
// faces planned eight at a time in vector lanes. The caller makes sure the CPU
// has AVX2.
void drawFacesAvx2(const MeshFace* faces, std::size_t faceCount, const MeshVertex* views,
                   std::size_t vertexCount, const std::int32_t* order, std::int32_t count,
                   FaceScratch& scratch);

}  // namespace raster
