// The per-face plan on AVX2: eight inside triangles planned at once, one per vector lane.
#pragma once

#include <cstdint>

#include "base/x86_vectors.h"
#include "raster/fixed_point.h"
#include "raster/triangle_plan.h"

namespace raster {

constexpr int batchLanes = 8;

// The plans of eight triangles, field by field: lane i of each field holds the
// TrianglePlan value that planInsideTriangle gives triangle i. A triangle it
// returns false for (all within one row) has rows 0, and its other fields
// are those the arithmetic gives. Chains are indexed as TrianglePlan::Chain.
struct TrianglePlans {
  alignas(32) std::int32_t top[batchLanes];
  alignas(32) std::int32_t firstRows[batchLanes];
  alignas(32) std::int32_t rows[batchLanes];
  alignas(32) Fixed start[2][4][batchLanes];
  alignas(32) Fixed step[2][4][batchLanes];
  alignas(32) Fixed gu[batchLanes];
  alignas(32) Fixed gv[batchLanes];
};

// Plans the triangles whose corners are corners[vertex[0][l]],
// corners[vertex[1][l]] and corners[vertex[2][l]] for each lane l (corners
// prepared with both InsideCornerFlags set), loading them as the AVX2 face
// loop does. x86-64 only, for a CPU that has AVX2.
void planTrianglesAvx2(const FixedCorner* corners, const std::int32_t (&vertex)[3][batchLanes],
                       TrianglePlans& plans);

#if QUORVANE_VECTOR_FORMS
// One word of the corners of eight triangles.
struct CornerLanes {
  __m256i x, y, u, v;
};

QUORVANE_AVX2 inline CornerLanes selectCorners(__m256i choose, const CornerLanes& a,
                                               const CornerLanes& b) {
  return {_mm256_blendv_epi8(b.x, a.x, choose), _mm256_blendv_epi8(b.y, a.y, choose),
          _mm256_blendv_epi8(b.u, a.u, choose), _mm256_blendv_epi8(b.v, a.v, choose)};
}

// A per-lane divisor in the double lanes of two registers, for the lanes'
// truncated quotients.
struct Divisor {
  __m256d low, high;
  __m256i zero;  // all ones where the divisor is 0
};

// Lane by lane the quotient n / d truncated toward zero, as divide forms it,
// and 0 where d is 0, as divideSmall gives. n / d of two 32-bit integers,
// rounded once to double, truncates to the exact truncated quotient q: when
// n / d is not whole it lies at least 1/|d| short of the next whole number in
// magnitude, while half a unit in the last place there is at most
// (|q| + 1) 2^-53, and |d| (|q| + 1) <= |n| + |d| <= 2^32 < 2^53. The one
// quotient beyond 32 bits, -2^31 / -1, converts to -2^31, divide's wrap-around.
QUORVANE_AVX2 inline Divisor divisorOf(__m256i d) {
  const __m256i zero = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());
  const __m256i nonzero = _mm256_sub_epi32(d, zero);  // 0 becomes 1
  return {_mm256_cvtepi32_pd(_mm256_castsi256_si128(nonzero)),
          _mm256_cvtepi32_pd(_mm256_extracti128_si256(nonzero, 1)), zero};
}
QUORVANE_AVX2 inline __m256i divideLanes(__m256i n, const Divisor& d) {
  const __m128i low =
      _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(n)), d.low));
  const __m128i high = _mm256_cvttpd_epi32(
      _mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(n, 1)), d.high));
  return _mm256_andnot_si256(d.zero, _mm256_set_m128i(high, low));
}

// TrianglePlan of eight triangles, a field per register.
struct PlanLanes {
  __m256i top, firstRows, rows;
  __m256i start[2][4], step[2][4];
  __m256i gu, gv;
};

// planInsideTriangle lane by lane, its picks made with compares and
// blends; the 32-bit additions and products wrap as the scalar plan's do.
[[gnu::always_inline]] QUORVANE_AVX2 inline PlanLanes planLanes(const CornerLanes (&c)[3]) {
  // The top corner T (smallest row, lowest index among equals), N after it, P before it.
  const __m256i oneAboveZero = _mm256_cmpgt_epi32(c[0].y, c[1].y);
  CornerLanes t = selectCorners(oneAboveZero, c[1], c[0]);
  CornerLanes n = selectCorners(oneAboveZero, c[2], c[1]);
  CornerLanes p = selectCorners(oneAboveZero, c[0], c[2]);
  const __m256i twoAbove = _mm256_cmpgt_epi32(t.y, c[2].y);
  t = selectCorners(twoAbove, c[2], t);
  n = selectCorners(twoAbove, c[0], n);
  p = selectCorners(twoAbove, c[1], p);
  const __m256i forwardRows = _mm256_sub_epi32(n.y, t.y);
  const __m256i backwardRows = _mm256_sub_epi32(p.y, t.y);
  const __m256i forwardShorter = _mm256_cmpgt_epi32(backwardRows, forwardRows);
  // S, where the shorter chain's first edge ends (also R, where the texture
  // steps are measured), and E, where the other's does. The shorter edge has
  // k rows; the longer, which also ends the triangle, has all of them.
  const CornerLanes s = selectCorners(forwardShorter, n, p);
  const CornerLanes e = selectCorners(forwardShorter, p, n);
  const __m256i k = _mm256_min_epi32(forwardRows, backwardRows);
  const __m256i rows = _mm256_max_epi32(forwardRows, backwardRows);
  const __m256i rowsLeft = _mm256_sub_epi32(rows, k);

  const Divisor byForward = divisorOf(forwardRows), byBackward = divisorOf(backwardRows);
  const Divisor byAll = divisorOf(rows), byLeft = divisorOf(rowsLeft);
  const __m256i forwardDx = divideLanes(_mm256_sub_epi32(n.x, t.x), byForward);
  const __m256i forwardDu = divideLanes(_mm256_sub_epi32(n.u, t.u), byForward);
  const __m256i forwardDv = divideLanes(_mm256_sub_epi32(n.v, t.v), byForward);
  const __m256i backwardDx = divideLanes(_mm256_sub_epi32(p.x, t.x), byBackward);
  // The other first edge (the backward one where the forward is shorter, else
  // the forward one) runs from T to E over all the rows.
  const __m256i otherDx = _mm256_blendv_epi8(forwardDx, backwardDx, forwardShorter);
  const __m256i otherDu = divideLanes(_mm256_sub_epi32(e.u, t.u), byAll);
  const __m256i otherDv = divideLanes(_mm256_sub_epi32(e.v, t.v), byAll);
  const __m256i nextDx = divideLanes(_mm256_sub_epi32(e.x, s.x), byLeft);
  const __m256i nextDu = divideLanes(_mm256_sub_epi32(e.u, s.u), byLeft);
  const __m256i nextDv = divideLanes(_mm256_sub_epi32(e.v, s.v), byLeft);

  // Across the row where the shorter edge ends: T + k * (the other edge's
  // steps) - R. The width, in whole pixels truncated toward zero (a negative
  // value is raised by 65535 before the arithmetic shift), is taken as 1 where 0.
  const __m256i acrossX =
      _mm256_sub_epi32(_mm256_add_epi32(t.x, _mm256_mullo_epi32(k, otherDx)), s.x);
  const __m256i towardZero = _mm256_srli_epi32(_mm256_srai_epi32(acrossX, 31), 16);
  __m256i width = _mm256_srai_epi32(_mm256_add_epi32(acrossX, towardZero), 16);
  width = _mm256_sub_epi32(width, _mm256_cmpeq_epi32(width, _mm256_setzero_si256()));
  const Divisor byWidth = divisorOf(width);

  PlanLanes plan;
  plan.gu = divideLanes(
      _mm256_sub_epi32(_mm256_add_epi32(t.u, _mm256_mullo_epi32(k, otherDu)), s.u), byWidth);
  plan.gv = divideLanes(
      _mm256_sub_epi32(_mm256_add_epi32(t.v, _mm256_mullo_epi32(k, otherDv)), s.v), byWidth);
  plan.top = t.y;
  plan.firstRows = k;
  plan.rows = rows;
  const __m256i first[4] = {t.x, t.x, t.u, t.v};
  const __m256i firstStep[4] = {forwardDx, backwardDx, forwardDu, forwardDv};
  // On the second stretch the shorter chain restarts at S with the next edge's
  // steps; the other goes on from where k steps of its first edge took it.
  const __m256i restart[4] = {s.x, s.x, s.u, s.v};
  const __m256i nextStep[4] = {nextDx, nextDx, nextDu, nextDv};
  for (int chain = 0; chain < 4; ++chain) {
    plan.start[0][chain] = first[chain];
    plan.step[0][chain] = firstStep[chain];
    const __m256i goneOn = _mm256_add_epi32(first[chain], _mm256_mullo_epi32(k, firstStep[chain]));
    // The backward x is the shorter chain's where the forward is not.
    const __m256i restarts = chain == TrianglePlan::backwardX
                                 ? _mm256_xor_si256(forwardShorter, _mm256_set1_epi32(-1))
                                 : forwardShorter;
    plan.start[1][chain] = _mm256_blendv_epi8(goneOn, restart[chain], restarts);
    plan.step[1][chain] = _mm256_blendv_epi8(firstStep[chain], nextStep[chain], restarts);
  }
  return plan;
}

QUORVANE_AVX2 inline void storePlans(const PlanLanes& lanes, TrianglePlans& plans) {
  const auto store = [](std::int32_t* to, __m256i value) QUORVANE_AVX2 {
    _mm256_store_si256(reinterpret_cast<__m256i*>(to), value);
  };
  store(plans.top, lanes.top);
  store(plans.firstRows, lanes.firstRows);
  store(plans.rows, lanes.rows);
  for (int stretch = 0; stretch < 2; ++stretch) {
    for (int chain = 0; chain < 4; ++chain) {
      store(plans.start[stretch][chain], lanes.start[stretch][chain]);
      store(plans.step[stretch][chain], lanes.step[stretch][chain]);
    }
  }
  store(plans.gu, lanes.gu);
  store(plans.gv, lanes.gv);
}

// Lane l of the plans as one TrianglePlan.
inline TrianglePlan planOfLane(const TrianglePlans& plans, int l) {
  TrianglePlan plan;
  plan.top = plans.top[l];
  plan.firstRows = plans.firstRows[l];
  plan.rows = plans.rows[l];
  for (int stretch = 0; stretch < 2; ++stretch) {
    for (int chain = 0; chain < 4; ++chain) {
      plan.start[stretch][chain] = plans.start[stretch][chain][l];
      plan.step[stretch][chain] = plans.step[stretch][chain][l];
    }
  }
  plan.gu = plans.gu[l];
  plan.gv = plans.gv[l];
  return plan;
}

QUORVANE_AVX2 inline unsigned laneBits(__m256i mask) {
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
}

// The corners named by index[k], eight lanes each: four words of a corner
// per load, two corners to a register, turned into a register per word.
QUORVANE_AVX2 inline void loadCorners(const FixedCorner* corners, const __m256i (&index)[3],
                                      CornerLanes (&c)[3]) {
  alignas(32) std::int32_t vertex[3][batchLanes];
  for (int k = 0; k < 3; ++k) _mm256_store_si256(reinterpret_cast<__m256i*>(vertex[k]), index[k]);
  for (int k = 0; k < 3; ++k) {
    __m256i r[4];  // lane q in the low half, lane q + 4 in the high half
    for (int q = 0; q < 4; ++q) {
      r[q] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(&corners[vertex[k][q + 4]]),
                                 reinterpret_cast<const __m128i*>(&corners[vertex[k][q]]));
    }
    const __m256i xy01 = _mm256_unpacklo_epi32(r[0], r[1]),
                  xy23 = _mm256_unpacklo_epi32(r[2], r[3]);
    const __m256i uv01 = _mm256_unpackhi_epi32(r[0], r[1]),
                  uv23 = _mm256_unpackhi_epi32(r[2], r[3]);
    c[k] = {_mm256_unpacklo_epi64(xy01, xy23), _mm256_unpackhi_epi64(xy01, xy23),
            _mm256_unpacklo_epi64(uv01, uv23), _mm256_unpackhi_epi64(uv01, uv23)};
  }
}

#endif

}  // namespace raster
