// The face loop, the scalar reference: each view vertex prepared once, then each face drawn.
#include "raster/face_loop.h"

#include <cstdint>
#include <vector>

#include "raster/face_clipper.h"
#include "raster/fixed_point.h"
#include "raster/simd_kernels.h"
#include "raster/triangle_plan.h"
#include "raster/triangle_spans.h"
#include "state/back_buffer.h"
#include "state/light_texture.h"
#include "state/screen_size.h"

namespace {
// The 16.16 range that a float can be truncated into without overflow:
// -2^31 is a float, and 2^31 is the first float beyond the range.
inline bool fitsFixed(float scaled) {
  return (scaled >= -2147483648.0f) & (scaled < 2147483648.0f);
}

// Every view vertex converted once per frame for the faces inside the drawable
// area; grown to the largest vertex count seen, then reused.
std::vector<FixedCorner> insideCorners;
std::vector<std::uint8_t> insideFlags;
}  // namespace

std::uint8_t prepareInsideCorner(const MeshVertex& view, FixedCorner& corner) {
  const float x = view.screenX, y = view.screenY;
  // Scaling by 65536 is exact in float (a power of two), as drawTexturedPolygon forms it.
  const float u = view.u * 65536.0f, v = view.v * 65536.0f;
  // NaN and the infinities fail every comparison.
  const float rightMargin = screenSize.rightMargin(), bottomMargin = screenSize.bottomMargin();
  const bool inside = (x > leftMargin) & (x < rightMargin) & (y > topMargin) & (y < bottomMargin);
  const bool fits = fitsFixed(u) && fitsFixed(v);
  if (inside & fits) {
    corner = {static_cast<raster::Fixed>(x * 65536.0f), static_cast<std::int32_t>(y),
              static_cast<raster::Fixed>(u), static_cast<raster::Fixed>(v)};
  }
  return static_cast<std::uint8_t>((inside ? strictlyInside : 0) | (fits ? textureFits : 0));
}

thread_local raster::RowBand raster::rowBand;

void raster::sizeInsideCorners(const Mesh& mesh) {
  const std::size_t vertexCount = mesh.viewVertices.size();
  if (insideCorners.size() < vertexCount) {
    insideCorners.resize(vertexCount);
    insideFlags.resize(vertexCount);
  }
}

void raster::prepareInsideCornerSlice(const Mesh& mesh, std::size_t first, std::size_t end) {
  const MeshVertex* const views = mesh.viewVertices.data();
  FixedCorner* const corners = insideCorners.data();
  std::uint8_t* const flags = insideFlags.data();
  for (std::size_t i = first; i < end; ++i) flags[i] = prepareInsideCorner(views[i], corners[i]);
}

void raster::prepareInsideCorners(const Mesh& mesh) {
  sizeInsideCorners(mesh);
  prepareInsideCornerSlice(mesh, 0, mesh.viewVertices.size());
}

void raster::drawPreparedFaces(const Mesh& mesh, const std::int32_t* order, std::int32_t count) {
  const MeshFace* const faces = mesh.faces.data();
  const std::size_t faceCount = mesh.faces.size();
  const MeshVertex* const views = mesh.viewVertices.data();
  const std::size_t vertexCount = mesh.viewVertices.size();
  const FixedCorner* const corners = insideCorners.data();
  const std::uint8_t* const flags = insideFlags.data();
  const RowBand band = rowBand;

  FaceScratch scratch;
  constexpr std::uint8_t fastCorner = strictlyInside | textureFits;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t faceIndex = static_cast<std::uint32_t>(order[i]);
    if (faceIndex >= faceCount) continue;
    const std::int32_t* vertex = faces[faceIndex].vertexIndex;
    const std::size_t index[3] = {static_cast<std::uint32_t>(vertex[0]),
                                  static_cast<std::uint32_t>(vertex[1]),
                                  static_cast<std::uint32_t>(vertex[2])};
    if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount) continue;
    const std::uint8_t all = flags[index[0]] & flags[index[1]] & flags[index[2]];
    if (all & strictlyInside) {
      TrianglePlan plan;
      if (all == fastCorner &&
          planInsideTriangle(corners[index[0]], corners[index[1]], corners[index[2]], plan) &&
          plan.top < band.end && plan.top + plan.rows >= band.top)
        walkPlannedRows(plan, backBuffer, lightTexture);
      continue;
    }
    drawFaceThroughClipper(views, index, scratch);
  }
}

// A face with all three corners strictly inside the drawable area is drawn by
// its plan from its converted corners, exactly as drawTexturedPolygon draws
// it (or, with a texture coordinate beyond 16.16, not at all, as the scan
// converter would do); every other face goes through the clipper.
void raster::scalar::drawFaces(const Mesh& mesh, const std::int32_t* order, std::int32_t count) {
  prepareInsideCorners(mesh);
  drawPreparedFaces(mesh, order, count);
}
