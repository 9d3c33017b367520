// The scan converter's walk over one inside triangle, planned before any row is drawn.
#pragma once

#include <cstdint>

#include "display/back_buffer.h"
#include "raster/fixed_point.h"
#include "raster/inside_triangle.h"

namespace raster {

// a when choose holds, else b, formed with masks: which way a face's corners
// run is as likely one way as the other, so a branch would often be mispredicted.
inline std::int32_t pick(bool choose, std::int32_t a, std::int32_t b) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(choose);
  const std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
  return static_cast<std::int32_t>(ub ^ ((ua ^ ub) & mask));
}
template <typename T>
inline T* pick(bool choose, T* a, T* b) {
  const std::uintptr_t mask = 0u - static_cast<std::uintptr_t>(choose);
  const std::uintptr_t ua = reinterpret_cast<std::uintptr_t>(a),
                       ub = reinterpret_cast<std::uintptr_t>(b);
  return reinterpret_cast<T*>(ub ^ ((ua ^ ub) & mask));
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

// The chains' values along the rows of one triangle. The rows fall into two
// stretches: on the first both chains run down their first edges; on the
// second the shorter chain runs down the edge between the two other corners
// while the other goes on along its first edge. Each stretch gives, for the
// forward x, the backward x, u and v, the value on its first row and the step
// per row; on row j of a stretch a chain holds start + j * step (32-bit
// wrap-around), which is what adding the step row by row gives.
struct TrianglePlan {
  enum Chain { forwardX, backwardX, u, v };
  std::int32_t top;        // the first screen row
  std::int32_t firstRows;  // rows of the first stretch
  std::int32_t rows;       // rows of both stretches
  Fixed start[2][4];
  Fixed step[2][4];
  Fixed gu, gv;  // per-pixel texture steps
};

// The plan of drawTexturedPolygon's walk for three corners, whose course is
// known in advance: from the top corner T both chains run down their first
// edges (to N forward, to P backward) together; the chain whose edge is shorter
// then enters the edge between N and P at its start corner exactly, and both
// reach the bottom row on the same pass. The edge changes after that, which
// draw nothing, are left out. False when the triangle lies within one row
// (nothing drawn).
inline bool planInsideTriangle(const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2,
                               TrianglePlan& plan) {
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
  if (forwardRows == 0 && backwardRows == 0) return false;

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
  plan.gu = divideSmall(wrapSub(wrapAdd(t->u, wrapMul(k, otherDu)), r.u), width);
  plan.gv = divideSmall(wrapSub(wrapAdd(t->v, wrapMul(k, otherDv)), r.v), width);

  // The shorter chain enters the edge from its end corner S to the other's E;
  // equal heights leave no rows for the second stretch.
  const FixedCorner& s = *pick(forwardShorter, n, p);
  const FixedCorner& e = *pick(forwardShorter, p, n);
  const std::int32_t rowsLeft = e.y - s.y;
  const EdgeSteps next = edgeSteps(s, e, rowsLeft);

  plan.top = t->y;
  plan.firstRows = k;
  plan.rows = k + rowsLeft;
  const Fixed first[4] = {t->x, t->x, t->u, t->v};
  const Fixed firstStep[4] = {forward.dx, backward.dx, forward.du, forward.dv};
  for (int c = 0; c < 4; ++c) {
    plan.start[0][c] = first[c];
    plan.step[0][c] = firstStep[c];
  }
  // The chain that goes on is where k steps of its first edge took it.
  const auto goneOn = [&](int c) { return wrapAdd(first[c], wrapMul(k, firstStep[c])); };
  plan.start[1][TrianglePlan::forwardX] = pick(forwardShorter, s.x, goneOn(TrianglePlan::forwardX));
  plan.start[1][TrianglePlan::backwardX] =
      pick(forwardShorter, goneOn(TrianglePlan::backwardX), s.x);
  plan.start[1][TrianglePlan::u] = pick(forwardShorter, s.u, goneOn(TrianglePlan::u));
  plan.start[1][TrianglePlan::v] = pick(forwardShorter, s.v, goneOn(TrianglePlan::v));
  plan.step[1][TrianglePlan::forwardX] = pick(forwardShorter, next.dx, forward.dx);
  plan.step[1][TrianglePlan::backwardX] = pick(forwardShorter, backward.dx, next.dx);
  plan.step[1][TrianglePlan::u] = pick(forwardShorter, next.du, forward.du);
  plan.step[1][TrianglePlan::v] = pick(forwardShorter, next.dv, forward.dv);
  return true;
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
  void rows(std::int32_t count, Fixed forwardDx, Fixed backwardDx, Fixed du, Fixed dv) {
    const std::uint32_t stepS = static_cast<std::uint32_t>(gu),
                        stepT = static_cast<std::uint32_t>(gv);
    RGB565 spare[1];
    for (; count > 0; --count) {
      const std::int32_t pf = static_cast<std::int32_t>(static_cast<std::uint32_t>(forwardX) >> 16);
      const std::int32_t pb =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(backwardX) >> 16);
      // From the smaller whole x up to before the larger; column c shows
      // s = u + (c - pf + 1) * gu, t = v + (c - pf + 1) * gv.
      const std::int32_t first = pf < pb ? pf : pb;
      const std::int32_t length = (pf < pb ? pb : pf) - first;
      const std::uint32_t startStep = static_cast<std::uint32_t>(first - pf + 1);
      std::uint32_t s = static_cast<std::uint32_t>(u) + startStep * stepS;
      std::uint32_t t = static_cast<std::uint32_t>(v) + startStep * stepT;
      RGB565* pixel = line + first;
      // Most spans are a pixel or two: those two are stored without a branch,
      // a pixel beyond the span into a spare word instead.
      *pick(length > 0, pixel, spare) = texture[raster::texelIndex(s, t)];
      *pick(length > 1, pixel + 1, spare) = texture[raster::texelIndex(s + stepS, t + stepT)];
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
// Draws the rows of the plan, top to bottom.
inline void walkPlannedRows(const TrianglePlan& plan, RGB565* page, const RGB565* texture) {
  const Fixed(&start)[2][4] = plan.start;
  const Fixed(&step)[2][4] = plan.step;
  // The first row of a first stretch has both chains at T's x: an empty span,
  // passed over by starting one row down.
  const std::int32_t skip = plan.firstRows > 0;
  const auto at = [&](int chain) {
    return wrapAdd(start[0][chain], wrapMul(skip, step[0][chain]));
  };
  Walk walk{page + (plan.top + skip) * screenWidth,
            at(TrianglePlan::forwardX),
            at(TrianglePlan::backwardX),
            at(TrianglePlan::u),
            at(TrianglePlan::v),
            plan.gu,
            plan.gv,
            texture};
  walk.rows(plan.firstRows - skip, step[0][0], step[0][1], step[0][2], step[0][3]);
  walk.forwardX = start[1][TrianglePlan::forwardX];
  walk.backwardX = start[1][TrianglePlan::backwardX];
  walk.u = start[1][TrianglePlan::u];
  walk.v = start[1][TrianglePlan::v];
  walk.rows(plan.rows - plan.firstRows, step[1][0], step[1][1], step[1][2], step[1][3]);
}

}  // namespace raster
