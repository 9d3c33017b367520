// Face gathering, the four-stage margin clipper and the per-face draw.
#include "raster/face_clipper.h"

#include <cmath>

#include "raster/face_bands.h"
#include "raster/face_loop.h"
#include "raster/simd_kernels.h"
#include "raster/textured_polygon.h"
#include "state/scene_state.h"
#include "state/screen_size.h"

thread_local ScreenPolygon clipScratch;

namespace {
enum class Margin { left, right, top, bottom };

template <Margin margin>
constexpr bool clipsX = margin == Margin::left || margin == Margin::right;

// The margin at the run's ScreenSize (319 and 199 at 320x200).
template <Margin margin>
float marginValue() {
  if constexpr (margin == Margin::left) return leftMargin;
  if constexpr (margin == Margin::right) return screenSize.rightMargin();
  if constexpr (margin == Margin::top) return topMargin;
  return screenSize.bottomMargin();
}

template <Margin margin>
float clippedCoordinate(const MeshVertex& corner) {
  return clipsX<margin> ? corner.x : corner.y;
}

// Inside compares the stored float with the exact margin; a corner on the margin is inside.
template <Margin margin>
bool inside(const MeshVertex& corner) {
  const float q = clippedCoordinate<margin>(corner);
  if constexpr (margin == Margin::left || margin == Margin::top) {
    return q >= marginValue<margin>();
  } else {
    return q <= marginValue<margin>();
  }
}

// a + (b - a) * t in double, stored as float.
float interpolate(float a, float b, float t) {
  return static_cast<float>(static_cast<double>(a) +
                            (static_cast<double>(b) - static_cast<double>(a)) * t);
}

// The point where edge a -> b meets the margin (a and b on opposite sides, so
// their coordinates differ). It lies on the margin exactly; the other screen
// coordinate and u, v are interpolated, and its remaining words are zero.
template <Margin margin>
MeshVertex crossing(const MeshVertex& a, const MeshVertex& b) {
  const float m = marginValue<margin>();
  const double aq = clippedCoordinate<margin>(a);
  const double bq = clippedCoordinate<margin>(b);
  const float t = static_cast<float>((m - aq) / (bq - aq));
  MeshVertex point{};
  if constexpr (clipsX<margin>) {
    point.x = m;
    point.y = interpolate(a.y, b.y, t);
  } else {
    point.x = interpolate(a.x, b.x, t);
    point.y = m;
  }
  point.u = interpolate(a.u, b.u, t);
  point.v = interpolate(a.v, b.v, t);
  return point;
}

// Appends a corner unless the polygon is full (a clipped triangle has at most 7).
void append(ScreenPolygon& polygon, const MeshVertex& corner) {
  if (polygon.count < screenPolygonCapacity) polygon.vertex[polygon.count++] = corner;
}

// One Sutherland-Hodgman stage: walks every edge A -> B, the last closing back to corner 0.
template <Margin margin>
void clipStage(const ScreenPolygon& input, ScreenPolygon& output) {
  output.count = 0;
  const std::int32_t count = input.count;
  for (std::int32_t i = 0; i < count; ++i) {
    const MeshVertex& a = input.vertex[i];
    const MeshVertex& b = input.vertex[i + 1 == count ? 0 : i + 1];
    const bool aInside = inside<margin>(a);
    const bool bInside = inside<margin>(b);
    if (aInside != bInside) append(output, crossing<margin>(a, b));
    if (bInside) append(output, b);
  }
}

// All three corners beyond the same margin: that margin's stage would leave
// no corners, so the clipped polygon would be empty and draw nothing.
bool whollyBeyondOneMargin(const ScreenPolygon& face) {
  const MeshVertex &a = face.vertex[0], &b = face.vertex[1], &c = face.vertex[2];
  const float rightMargin = screenSize.rightMargin(), bottomMargin = screenSize.bottomMargin();
  return (a.x < leftMargin && b.x < leftMargin && c.x < leftMargin) ||
         (a.x > rightMargin && b.x > rightMargin && c.x > rightMargin) ||
         (a.y < topMargin && b.y < topMargin && c.y < topMargin) ||
         (a.y > bottomMargin && b.y > bottomMargin && c.y > bottomMargin);
}

bool isOffscreen(const MeshVertex& corner) {
  const float rightMargin = screenSize.rightMargin(), bottomMargin = screenSize.bottomMargin();
  return corner.x <= leftMargin || corner.x >= rightMargin || corner.y <= topMargin ||
         corner.y >= bottomMargin;
}
}  // namespace

std::int32_t countOffscreenVertices(const ScreenPolygon& polygon) {
  return static_cast<std::int32_t>(isOffscreen(polygon.vertex[0])) +
         static_cast<std::int32_t>(isOffscreen(polygon.vertex[1])) +
         static_cast<std::int32_t>(isOffscreen(polygon.vertex[2]));
}

void clipPolygonToScreen(const ScreenPolygon& polygon, ScreenPolygon& result) {
  clipStage<Margin::left>(polygon, clipScratch);
  clipStage<Margin::right>(clipScratch, result);
  clipStage<Margin::top>(result, clipScratch);
  clipStage<Margin::bottom>(clipScratch, result);
}

void raster::drawFaceThroughClipper(const MeshVertex* views, const std::size_t (&index)[3],
                                    FaceScratch& scratch) {
  ScreenPolygon& face = scratch.face;
  bool drawable = true;
  for (int k = 0; k < 3; ++k) {
    const MeshVertex& view = views[index[k]];
    MeshVertex& corner = face.vertex[k];
    corner.x = view.screenX;
    corner.y = view.screenY;
    corner.u = view.u;
    corner.v = view.v;
    // Infinite or NaN corners (from z = 0, or overflow) would reach the
    // clipper's arithmetic meaningless: the face is left out.
    drawable = drawable && std::isfinite(corner.x) && std::isfinite(corner.y);
  }
  if (!drawable) return;

  if (countOffscreenVertices(face) == 0) {
    drawTexturedPolygon(face);
  } else if (!whollyBeyondOneMargin(face)) {
    clipPolygonToScreen(face, scratch.clipped);
    drawTexturedPolygon(scratch.clipped);
  }
}

// The faces drawn by the kernels of the run's path, in row bands on several threads when
// the run asks for them above 320x200.
void drawFaces(const std::int32_t* order, std::int32_t count) {
  const int bands = screenSize.scale == 1 ? 1 : rowBandCount();
  if (bands == 1) return activeRasterKernels().drawFaces(*currentMesh, order, count);
  raster::drawFacesInBands(*currentMesh, order, count, bands);
}
