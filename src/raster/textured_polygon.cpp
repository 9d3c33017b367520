// Scan conversion: two chains walked down the polygon in 16.16, one texel copied per pixel.
#include "raster/textured_polygon.h"

#include <cstdint>

#include "raster/face_loop.h"
#include "raster/fixed_point.h"
#include "state/back_buffer.h"
#include "state/light_texture.h"
#include "state/screen_size.h"

namespace {
using raster::divide;
using raster::Fixed;
using raster::wrapAdd;
using raster::wrapMul;
using raster::wrapSub;

// The scratch words of one corner, as integers.
struct Corner {
  Fixed x;         // x * 65536, truncated
  std::int32_t y;  // whole screen row
  Fixed u, v;      // u * 65536 and v * 65536, truncated
};

// The 16.16 range that a float can be truncated into without overflow:
// -2^31 is a float, and 2^31 is the first float beyond the range.
// (Non-short-circuit & keeps the checks free of branches; NaN fails them all.)
inline bool fitsFixed(float scaled) {
  return (scaled >= -2147483648.0f) & (scaled < 2147483648.0f);
}

// Forms the scratch words of every corner. False, with nothing written, when
// a corner is off the page or its texture coordinates do not fit 16.16.
bool prepareCorners(ScreenPolygon& polygon, Corner* corner) {
  const std::int32_t count = polygon.count;
  // 320 and 200 at 320x200: whole numbers, exact as floats.
  const auto pageWidth = static_cast<float>(screenSize.width);
  const auto pageHeight = static_cast<float>(screenSize.height);
  bool usable = true;
  for (std::int32_t i = 0; i < count; ++i) {
    const MeshVertex& p = polygon.vertex[i];
    const bool onPage = (p.x >= 0.0f) & (p.x <= pageWidth) & (p.y >= 0.0f) & (p.y <= pageHeight);
    // Scaling by 65536 is exact in float (a power of two), so the float product
    // equals the exact x·65536 that is then truncated.
    usable = usable && onPage && fitsFixed(p.u * 65536.0f) && fitsFixed(p.v * 65536.0f);
  }
  if (!usable) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    MeshVertex& p = polygon.vertex[i];
    Corner& c = corner[i];
    c.x = static_cast<Fixed>(p.x * 65536.0f);
    c.y = static_cast<std::int32_t>(p.y);
    c.u = static_cast<Fixed>(p.u * 65536.0f);
    c.v = static_cast<Fixed>(p.v * 65536.0f);
    // Whole numbers a float holds exactly: truncation keeps the float's precision.
    p.scratchX = static_cast<float>(c.x);
    p.scratchY = static_cast<float>(c.y);
    p.scratchU = static_cast<float>(c.u);
    p.scratchV = static_cast<float>(c.v);
  }
  return true;
}

// One span: columns from the smaller whole x to before the larger. Column c
// shows s = u + (c - pf + 1) * gu, t = v + (c - pf + 1) * gv; when the forward
// chain is on the left that is the walk "step, then fetch" from pf.
inline void drawSpan(RGB565* row, Fixed forwardX, Fixed backwardX, Fixed u, Fixed v, Fixed gu,
                     Fixed gv) {
  const std::int32_t pf = forwardX / 65536;
  const std::int32_t pb = backwardX / 65536;
  std::int32_t first = pf < pb ? pf : pb;
  std::int32_t end = pf < pb ? pb : pf;
  // Only a polygon that is not convex can carry a chain off the page.
  if (first < 0) first = 0;
  if (end > screenSize.width) end = screenSize.width;
  if (first >= end) return;
  const std::uint32_t startStep = static_cast<std::uint32_t>(first - pf + 1);
  std::uint32_t s = static_cast<std::uint32_t>(u) + startStep * static_cast<std::uint32_t>(gu);
  std::uint32_t t = static_cast<std::uint32_t>(v) + startStep * static_cast<std::uint32_t>(gv);
  const std::uint32_t stepS = static_cast<std::uint32_t>(gu);
  const std::uint32_t stepT = static_cast<std::uint32_t>(gv);
  const RGB565* texture = lightTexture;
  for (std::int32_t c = first; c < end; ++c) {
    row[c] = texture[raster::texelIndex(s, t)];
    s += stepS;
    t += stepT;
  }
}

// Per-row steps of the edge from -> to, of height h (0 gives steps of 0).
struct EdgeSteps {
  Fixed dx = 0, du = 0, dv = 0;
};
inline EdgeSteps edgeSteps(const Corner& from, const Corner& to, std::int32_t h) {
  if (h == 0) return {};
  return {divide(to.x - from.x, h), divide(wrapSub(to.u, from.u), h),
          divide(wrapSub(to.v, from.v), h)};
}
}  // namespace

void drawTexturedPolygon(ScreenPolygon& polygon) {
  const std::int32_t count = polygon.count;
  if (count < 3 || count > screenPolygonCapacity) return;
  Corner corner[screenPolygonCapacity];
  if (!prepareCorners(polygon, corner)) return;

  // The top corner: smallest whole row, the lowest index among equals.
  std::int32_t top = 0;
  for (std::int32_t i = 1; i < count; ++i)
    if (corner[i].y < corner[top].y) top = i;
  const Corner& t = corner[top];

  // The forward chain walks increasing indices from the top, the backward chain decreasing.
  std::int32_t forwardEnd = top + 1 == count ? 0 : top + 1;
  std::int32_t backwardEnd = top == 0 ? count - 1 : top - 1;
  std::int32_t forwardRows = corner[forwardEnd].y - t.y;
  std::int32_t backwardRows = corner[backwardEnd].y - t.y;
  EdgeSteps forward = edgeSteps(t, corner[forwardEnd], forwardRows);
  Fixed backwardDx = backwardRows != 0 ? divide(corner[backwardEnd].x - t.x, backwardRows) : 0;
  Fixed forwardX = t.x, u = t.u, v = t.v;
  Fixed backwardX = t.x;

  // Per-pixel texture steps, measured across the row where the shorter first
  // edge ends, from its end corner R to the other edge; whole pixels wide.
  // The first backward edge's u and v steps serve only here.
  const bool forwardShorter = forwardRows < backwardRows;
  const Corner& r = forwardShorter ? corner[forwardEnd] : corner[backwardEnd];
  const std::int32_t k = forwardShorter ? forwardRows : backwardRows;
  const EdgeSteps other =
      forwardShorter ? edgeSteps(t, corner[backwardEnd], backwardRows) : forward;
  Fixed width = divide(wrapSub(wrapAdd(t.x, wrapMul(k, other.dx)), r.x), 65536);
  if (width == 0) width = 1;
  const Fixed gu = divide(wrapSub(wrapAdd(t.u, wrapMul(k, other.du)), r.u), width);
  const Fixed gv = divide(wrapSub(wrapAdd(t.v, wrapMul(k, other.dv)), r.v), width);

  RGB565* const page = backBuffer;
  const raster::RowBand band = raster::rowBand;
  std::int32_t row = t.y;
  std::int32_t edgesLeft = count - 1;
  while (edgesLeft > 0) {
    while (forwardRows != 0 && backwardRows != 0) {
      // A convex polygon on the page ends above its last row; only a twisted one gets here.
      if (row >= screenSize.height) return;
      if (band.holds(row))
        drawSpan(page + row * screenSize.width, forwardX, backwardX, u, v, gu, gv);
      ++row;
      --forwardRows;
      --backwardRows;
      forwardX = wrapAdd(forwardX, forward.dx);
      backwardX = wrapAdd(backwardX, backwardDx);
      u = wrapAdd(u, forward.du);
      v = wrapAdd(v, forward.dv);
    }
    // Each chain enters its next edge at the edge's start corner exactly.
    if (forwardRows <= 0) {
      const Corner& s = corner[forwardEnd];
      forwardEnd = forwardEnd + 1 == count ? 0 : forwardEnd + 1;
      const Corner& e = corner[forwardEnd];
      forwardRows = e.y - s.y;
      if (forwardRows != 0) forward = edgeSteps(s, e, forwardRows);
      forwardX = s.x;
      u = s.u;
      v = s.v;
      --edgesLeft;
    }
    if (backwardRows <= 0) {
      const Corner& s = corner[backwardEnd];
      backwardEnd = backwardEnd == 0 ? count - 1 : backwardEnd - 1;
      const Corner& e = corner[backwardEnd];
      backwardRows = e.y - s.y;
      if (backwardRows != 0) backwardDx = divide(e.x - s.x, backwardRows);
      backwardX = s.x;
      --edgesLeft;
    }
  }
}
