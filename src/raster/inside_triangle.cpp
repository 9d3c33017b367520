// The scan converter's walk specialised to one triangle inside the drawable area.
#include "raster/inside_triangle.h"

#include <cstdint>

#include "display/back_buffer.h"
#include "effects/light_texture.h"
#include "raster/face_clipper.h"
#include "raster/fixed_point.h"
#include "raster/triangle_plan.h"

namespace {
using raster::Fixed;
using raster::planInsideTriangle;
using raster::TrianglePlan;

// The 16.16 range that a float can be truncated into without overflow:
// -2^31 is a float, and 2^31 is the first float beyond the range.
inline bool fitsFixed(float scaled) {
  return (scaled >= -2147483648.0f) & (scaled < 2147483648.0f);
}
}  // namespace

std::uint8_t prepareInsideCorner(const MeshVertex& view, FixedCorner& corner) {
  const float x = view.screenX, y = view.screenY;
  // Scaling by 65536 is exact in float (a power of two), as drawTexturedPolygon forms it.
  const float u = view.u * 65536.0f, v = view.v * 65536.0f;
  // NaN and the infinities fail every comparison.
  const bool inside = (x > leftMargin) & (x < rightMargin) & (y > topMargin) & (y < bottomMargin);
  const bool fits = fitsFixed(u) && fitsFixed(v);
  if (inside & fits) {
    corner = {static_cast<Fixed>(x * 65536.0f), static_cast<std::int32_t>(y), static_cast<Fixed>(u),
              static_cast<Fixed>(v)};
  }
  return static_cast<std::uint8_t>((inside ? strictlyInside : 0) | (fits ? textureFits : 0));
}

void fillInsideTriangle(const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2) {
  TrianglePlan plan;
  if (planInsideTriangle(c0, c1, c2, plan)) raster::walkPlannedRows(plan, backBuffer, lightTexture);
}
