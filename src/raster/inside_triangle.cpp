// The scan converter's walk specialised to one triangle inside the drawable area.
#include "raster/inside_triangle.h"

#include <cstdint>
#include <cstring>

#include "display/back_buffer.h"
#include "effects/light_texture.h"
#include "raster/face_clipper.h"
#include "raster/fixed_point.h"

namespace {
using raster::divideSmall;
using raster::Fixed;
using raster::wrapAdd;
using raster::wrapMul;
using raster::wrapSub;

// The 16.16 range that a float can be truncated into without overflow:
// -2^31 is a float, and 2^31 is the first float beyond the range.
inline bool fitsFixed(float scaled) { return (scaled >= -2147483648.0f) & (scaled < 2147483648.0f); }

// a when choose holds, else b, formed with masks: which way a face's corners
// run is as likely one way as the other, so a branch would often be mispredicted.
inline std::int32_t pick(bool choose, std::int32_t a, std::int32_t b) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(choose);
  const std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
  return static_cast<std::int32_t>(ub ^ ((ua ^ ub) & mask));
}
inline const FixedCorner* pick(bool choose, const FixedCorner* a, const FixedCorner* b) {
  const std::uintptr_t mask = 0u - static_cast<std::uintptr_t>(choose);
  const std::uintptr_t ua = reinterpret_cast<std::uintptr_t>(a), ub = reinterpret_cast<std::uintptr_t>(b);
  return reinterpret_cast<const FixedCorner*>(ub ^ ((ua ^ ub) & mask));
}

struct EdgeSteps {
  Fixed dx, du, dv;
};

// Per-row steps of the edge from -> to over h rows; 0 for h = 0. Inside the
// drawable area every row count is 0..197, a divisor divideSmall takes.
inline EdgeSteps edgeSteps(const FixedCorner& from, const FixedCorner& to, std::int32_t h) {
  return {divideSmall(to.x - from.x, h), divideSmall(wrapSub(to.u, from.u), h),
          divideSmall(wrapSub(to.v, from.v), h)};
}

// The state of both chains as the rows go down.
struct Walk {
  RGB565* line;  // the current row of the page
  Fixed forwardX, backwardX, u, v;
  Fixed gu, gv;
  const RGB565* texture;

  // count spans, the chains stepped after each. The chains' x stay between
  // their edges' end corners, that is inside columns 1..318, so no span needs
  // clamping to the page, and a whole pixel is x >> 16 (x is positive).
  inline void rows(std::int32_t count, Fixed forwardDx, Fixed backwardDx, Fixed du, Fixed dv) {
    const std::uint32_t stepS = static_cast<std::uint32_t>(gu), stepT = static_cast<std::uint32_t>(gv);
    for (; count > 0; --count) {
      const std::int32_t pf = static_cast<std::int32_t>(static_cast<std::uint32_t>(forwardX) >> 16);
      const std::int32_t pb = static_cast<std::int32_t>(static_cast<std::uint32_t>(backwardX) >> 16);
      // From the smaller whole x up to before the larger; column c shows
      // s = u + (c - pf + 1) * gu, t = v + (c - pf + 1) * gv.
      const std::int32_t first = pf < pb ? pf : pb;
      const std::int32_t length = (pf < pb ? pb : pf) - first;
      const std::uint32_t startStep = static_cast<std::uint32_t>(first - pf + 1);
      std::uint32_t s = static_cast<std::uint32_t>(u) + startStep * stepS;
      std::uint32_t t = static_cast<std::uint32_t>(v) + startStep * stepT;
      RGB565* pixel = line + first;
      // Most spans are a pixel or two: those two are written as one 32-bit
      // merge without a branch, each kept as it was when the span is shorter
      // (first + 1 is at most column 319, still in the row).
      const std::uint32_t texels = std::uint32_t{texture[raster::texelIndex(s, t)]} |
                                   std::uint32_t{texture[raster::texelIndex(s + stepS, t + stepT)]} << 16;
      const std::uint32_t shown = static_cast<std::uint32_t>(
          0xFFFFFFFFull >> (16 * (2 - (length < 2 ? length : 2))));  // pixels 0 and 1 that are drawn
      std::uint32_t pair;
      std::memcpy(&pair, pixel, sizeof pair);
      pair = (texels & shown) | (pair & ~shown);
      std::memcpy(pixel, &pair, sizeof pair);
      s += 2 * stepS;
      t += 2 * stepT;
      for (std::int32_t c = 2; c < length; ++c) {
        pixel[c] = texture[raster::texelIndex(s, t)];
        s += stepS;
        t += stepT;
      }
      line += screenWidth;
      forwardX = wrapAdd(forwardX, forwardDx);
      backwardX = wrapAdd(backwardX, backwardDx);
      u = wrapAdd(u, du);
      v = wrapAdd(v, dv);
    }
  }
};
}  // namespace

std::uint8_t prepareInsideCorner(const MeshVertex& view, FixedCorner& corner) {
  const float x = view.screenX, y = view.screenY;
  // Scaling by 65536 is exact in float (a power of two), as drawTexturedPolygon forms it.
  const float u = view.u * 65536.0f, v = view.v * 65536.0f;
  // NaN and the infinities fail every comparison.
  const bool inside = (x > leftMargin) & (x < rightMargin) & (y > topMargin) & (y < bottomMargin);
  const bool fits = fitsFixed(u) & fitsFixed(v);
  if (inside & fits) {
    corner = {static_cast<Fixed>(x * 65536.0f), static_cast<std::int32_t>(y), static_cast<Fixed>(u),
              static_cast<Fixed>(v)};
  }
  return static_cast<std::uint8_t>((inside ? strictlyInside : 0) | (fits ? textureFits : 0));
}

// The walk of drawTexturedPolygon for three corners, whose course is known in
// advance: from the top corner T both chains run down their first edges (to N
// forward, to P backward) together; the chain whose edge is shorter then enters
// the edge between N and P, and both reach the bottom row on the same pass. The
// edge changes after that, which draw nothing, are left out. Which chain is
// shorter depends on the face's shape and orientation, so it is chosen by
// selects rather than branches.
void fillInsideTriangle(const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2) {
  // The top corner: smallest whole row, the lowest index among equals; N is
  // the corner after it, P the one before.
  const bool oneAboveZero = c1.y < c0.y;
  const FixedCorner* t = pick(oneAboveZero, &c1, &c0);
  const FixedCorner* n = pick(oneAboveZero, &c2, &c1);
  const FixedCorner* p = pick(oneAboveZero, &c0, &c2);
  const bool twoAbove = c2.y < t->y;
  t = pick(twoAbove, &c2, t);
  n = pick(twoAbove, &c0, n);
  p = pick(twoAbove, &c1, p);
  const std::int32_t forwardRows = n->y - t->y;
  const std::int32_t backwardRows = p->y - t->y;
  if (forwardRows == 0 && backwardRows == 0) return;  // one row: every span is passed over

  // A first edge of height 0 gets steps of 0. The backward edge's u and v
  // steps serve only the texture steps.
  const EdgeSteps forward = edgeSteps(*t, *n, forwardRows);
  const EdgeSteps backward = edgeSteps(*t, *p, backwardRows);
  const bool forwardShorter = forwardRows < backwardRows;

  // Per-pixel texture steps across the row where the shorter first edge ends,
  // from its end corner R to the other edge, whole pixels wide.
  const FixedCorner& r = *pick(forwardShorter, n, p);
  const std::int32_t k = pick(forwardShorter, forwardRows, backwardRows);
  const Fixed otherDx = pick(forwardShorter, backward.dx, forward.dx);
  const Fixed otherDu = pick(forwardShorter, backward.du, forward.du);
  const Fixed otherDv = pick(forwardShorter, backward.dv, forward.dv);
  // The width lies within -317..317 pixels, both ends being inside the page.
  std::int32_t width = wrapSub(wrapAdd(t->x, wrapMul(k, otherDx)), r.x) / 65536;
  width += width == 0;  // a width of 0 is taken as 1
  Walk walk{backBuffer + t->y * screenWidth, t->x, t->x, t->u, t->v,
            divideSmall(wrapSub(wrapAdd(t->u, wrapMul(k, otherDu)), r.u), width),
            divideSmall(wrapSub(wrapAdd(t->v, wrapMul(k, otherDv)), r.v), width), lightTexture};
  walk.rows(k, forward.dx, backward.dx, forward.du, forward.dv);

  // The shorter chain enters the edge from its end corner S to the other's E,
  // at S exactly; the other chain goes on. Equal heights leave no rows.
  const FixedCorner& s = *pick(forwardShorter, n, p);
  const FixedCorner& e = *pick(forwardShorter, p, n);
  const std::int32_t rowsLeft = e.y - s.y;
  const EdgeSteps next = edgeSteps(s, e, rowsLeft);
  walk.forwardX = pick(forwardShorter, s.x, walk.forwardX);
  walk.backwardX = pick(forwardShorter, walk.backwardX, s.x);
  walk.u = pick(forwardShorter, s.u, walk.u);
  walk.v = pick(forwardShorter, s.v, walk.v);
  walk.rows(rowsLeft, pick(forwardShorter, next.dx, forward.dx), pick(forwardShorter, backward.dx, next.dx),
            pick(forwardShorter, next.du, forward.du), pick(forwardShorter, next.dv, forward.dv));
}
