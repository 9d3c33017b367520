// The per-face plan of the scan converter's walk over one inside triangle: the scalar reference.
#pragma once

#include <cstdint>

#include "raster/fixed_point.h"

// A corner's scratch words as integers: x * 65536, whole row y, u * 65536 and
// v * 65536, each truncated, as drawTexturedPolygon forms them.
struct FixedCorner {
  std::int32_t x, y, u, v;
};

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
// drawable area every row count is 0..197 at 320x200 (below the height at any size), a
// divisor divideSmall takes.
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
  // The width lies within -317..317 pixels at 320x200 (within the page's width at any
  // size), both ends being inside the page.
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

}  // namespace raster
