// The face loop on AVX2: vertices prepared and inside triangles planned eight at a time.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/x86_vectors.h"
#include "display/back_buffer.h"
#include "effects/light_texture.h"
#include "raster/face_clipper.h"
#include "raster/face_list.h"
#include "raster/inside_triangle.h"
#include "raster/triangle_batch.h"
#include "raster/triangle_plan.h"

#if QUORVANE_VECTOR_FORMS

namespace {
using raster::batchLanes;
using raster::Fixed;
using raster::TrianglePlan;
using raster::TrianglePlans;

// A prepared corner's y word says what kind of corner it is: a whole row
// 1..198 for a corner with both InsideCornerFlags, or one of these. The least
// y of a face's corners then says how the face is drawn.
constexpr std::int32_t insideTextureTooWide = -1;  // strictly inside, u or v beyond 16.16
constexpr std::int32_t onOrBeyondMargin = -2;      // or not finite

// The y word of a prepared corner with these flags, row being its whole row.
std::int32_t cornerKind(std::uint8_t flags, std::int32_t row) {
  if (flags == (strictlyInside | textureFits)) return row;
  return flags & strictlyInside ? insideTextureTooWide : onOrBeyondMargin;
}

// prepareInsideCorner for every view vertex, eight at a time, with the kind of
// each corner in its y word. Words 10-13 (u, v, screenX, screenY) of eight
// vertices are turned into four registers of one word each, converted as
// prepareInsideCorner converts them (the float products by 65536 are exact,
// truncation is cvttps2dq's; a value out of range gives a word that no drawn
// face uses), and turned back into corners.
QUORVANE_AVX2 void prepareCornersAvx2(const MeshVertex* views, std::size_t count,
                                      FixedCorner* corners) {
  const __m256 scale = _mm256_set1_ps(65536.0f);
  const __m256 low = _mm256_set1_ps(-2147483648.0f), high = _mm256_set1_ps(2147483648.0f);
  std::size_t i = 0;
  for (; i + batchLanes <= count; i += batchLanes) {
    // Register k holds vertex i + k in its low half and i + k + 4 in its high half.
    __m256 r[4];
    for (int k = 0; k < 4; ++k) r[k] = _mm256_loadu2_m128(&views[i + k + 4].u, &views[i + k].u);
    const __m256 uv01 = _mm256_unpacklo_ps(r[0], r[1]), uv23 = _mm256_unpacklo_ps(r[2], r[3]);
    const __m256 xy01 = _mm256_unpackhi_ps(r[0], r[1]), xy23 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 u = _mm256_shuffle_ps(uv01, uv23, 0x44), v = _mm256_shuffle_ps(uv01, uv23, 0xEE);
    const __m256 x = _mm256_shuffle_ps(xy01, xy23, 0x44), y = _mm256_shuffle_ps(xy01, xy23, 0xEE);

    // Ordered comparisons: NaN fails every one, as in prepareInsideCorner.
    const __m256 inside =
        _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(x, _mm256_set1_ps(leftMargin), _CMP_GT_OQ),
                                    _mm256_cmp_ps(x, _mm256_set1_ps(rightMargin), _CMP_LT_OQ)),
                      _mm256_and_ps(_mm256_cmp_ps(y, _mm256_set1_ps(topMargin), _CMP_GT_OQ),
                                    _mm256_cmp_ps(y, _mm256_set1_ps(bottomMargin), _CMP_LT_OQ)));
    const __m256 su = _mm256_mul_ps(u, scale), sv = _mm256_mul_ps(v, scale);
    const __m256 fits = _mm256_and_ps(
        _mm256_and_ps(_mm256_cmp_ps(su, low, _CMP_GE_OQ), _mm256_cmp_ps(su, high, _CMP_LT_OQ)),
        _mm256_and_ps(_mm256_cmp_ps(sv, low, _CMP_GE_OQ), _mm256_cmp_ps(sv, high, _CMP_LT_OQ)));
    const __m256i fx = _mm256_cvttps_epi32(_mm256_mul_ps(x, scale));
    const __m256i fu = _mm256_cvttps_epi32(su), fv = _mm256_cvttps_epi32(sv);
    const __m256i fy =
        _mm256_blendv_epi8(_mm256_set1_epi32(onOrBeyondMargin),
                           _mm256_blendv_epi8(_mm256_set1_epi32(insideTextureTooWide),
                                              _mm256_cvttps_epi32(y), _mm256_castps_si256(fits)),
                           _mm256_castps_si256(inside));

    const __m256i xy0 = _mm256_unpacklo_epi32(fx, fy), xy1 = _mm256_unpackhi_epi32(fx, fy);
    const __m256i uv0 = _mm256_unpacklo_epi32(fu, fv), uv1 = _mm256_unpackhi_epi32(fu, fv);
    const __m256i c[4] = {_mm256_unpacklo_epi64(xy0, uv0), _mm256_unpackhi_epi64(xy0, uv0),
                          _mm256_unpacklo_epi64(xy1, uv1), _mm256_unpackhi_epi64(xy1, uv1)};
    for (int k = 0; k < 4; ++k) {
      _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(&corners[i + k + 4]),
                           reinterpret_cast<__m128i*>(&corners[i + k]), c[k]);
    }
  }
  for (; i < count; ++i) {
    const std::uint8_t flags = prepareInsideCorner(views[i], corners[i]);
    corners[i].y = cornerKind(flags, corners[i].y);
  }
}

// One word of the corners of eight triangles.
struct CornerLanes {
  __m256i x, y, u, v;
};

QUORVANE_AVX2 inline CornerLanes select(__m256i choose, const CornerLanes& a,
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

// raster::TrianglePlan of eight triangles, a field per register.
struct PlanLanes {
  __m256i top, firstRows, rows;
  __m256i start[2][4], step[2][4];
  __m256i gu, gv;
};

// raster::planInsideTriangle lane by lane, its picks made with compares and
// blends; the 32-bit additions and products wrap as the scalar plan's do.
[[gnu::always_inline]] QUORVANE_AVX2 inline PlanLanes planLanes(const CornerLanes (&c)[3]) {
  // The top corner T (smallest row, lowest index among equals), N after it, P before it.
  const __m256i oneAboveZero = _mm256_cmpgt_epi32(c[0].y, c[1].y);
  CornerLanes t = select(oneAboveZero, c[1], c[0]);
  CornerLanes n = select(oneAboveZero, c[2], c[1]);
  CornerLanes p = select(oneAboveZero, c[0], c[2]);
  const __m256i twoAbove = _mm256_cmpgt_epi32(t.y, c[2].y);
  t = select(twoAbove, c[2], t);
  n = select(twoAbove, c[0], n);
  p = select(twoAbove, c[1], p);
  const __m256i forwardRows = _mm256_sub_epi32(n.y, t.y);
  const __m256i backwardRows = _mm256_sub_epi32(p.y, t.y);
  const __m256i forwardShorter = _mm256_cmpgt_epi32(backwardRows, forwardRows);
  // S, where the shorter chain's first edge ends (also R, where the texture
  // steps are measured), and E, where the other's does. The shorter edge has
  // k rows; the longer, which also ends the triangle, has all of them.
  const CornerLanes s = select(forwardShorter, n, p);
  const CornerLanes e = select(forwardShorter, p, n);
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
TrianglePlan planOfLane(const TrianglePlans& plans, int l) {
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

// What one batch draws into.
struct Target {
  RGB565* page;
  const RGB565* texture;
};

// Triangles of at most this many rows to draw are walked in the lanes of a
// batch together, a row of every lane per pass, into a table of spans; taller
// ones are walked alone.
constexpr int tableRows = 16;

// The span table: for row j of lane l's triangle, the words of field f at
// cell (j * spanFields + f) * batchLanes + l; slot j * spanFields * batchLanes
// + l names the row.
enum SpanField {
  storeAt,                // 4 words: where pixels 0..3 are stored (see tabulateSpans)
  texelOf = storeAt + 4,  // 4 words: texel indices of pixels 0..3
  spanLength = texelOf + 4,
  walkS,  // texture walk values of pixel 0
  walkT,
  nextSlot,  // the slot of the span drawn after this one
  spanFields
};
constexpr int slotsPerRow = spanFields * batchLanes;
using SpanTable = std::int32_t[tableRows * slotsPerRow];

// raster::texelIndex lane by lane: byte 2 of s (bits 16-23) becomes byte 1
// of the index, byte 2 of t its byte 0, the others zero.
QUORVANE_AVX2 inline __m256i texelIndices(__m256i s, __m256i t) {
  const __m256i row = _mm256_setr_epi8(-128, 2, -128, -128, -128, 6, -128, -128, -128, 10, -128,
                                       -128, -128, 14, -128, -128, -128, 2, -128, -128, -128, 6,
                                       -128, -128, -128, 10, -128, -128, -128, 14, -128, -128);
  const __m256i column = _mm256_setr_epi8(2, -128, -128, -128, 6, -128, -128, -128, 10, -128, -128,
                                          -128, 14, -128, -128, -128, 2, -128, -128, -128, 6, -128,
                                          -128, -128, 10, -128, -128, -128, 14, -128, -128, -128);
  return _mm256_or_si256(_mm256_shuffle_epi8(s, row), _mm256_shuffle_epi8(t, column));
}

QUORVANE_AVX2 inline std::int32_t largestLane(__m256i value) {
  __m256i m = _mm256_max_epi32(value, _mm256_permute2x128_si256(value, value, 1));
  m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm256_cvtsi256_si32(m);
}

// The tabled rows of a batch, drawn in order: lane by lane, row by row.
struct TabledSpans {
  unsigned lanes;      // the lanes tabled: fast ones of at most tableRows rows
  std::int32_t count;  // their rows in all
  std::int32_t first;  // the slot of the first of them
  alignas(32) std::int32_t rows[batchLanes];
};

// raster::walkPlannedRows for the fast lanes of at most tableRows rows, all
// at once: each pass is one row of Walk::rows of every lane, its chains
// stepped after it; on the row where a lane's second stretch begins its
// chains restart from the second stretch's starts and steps, which is where
// Walk::rows would take them up. Each span's pixel i < 4 is stored at its
// page index first + min(i, length - 1), to be stored from pixel 3 down to
// pixel 0: every pixel of the span then gets its own texel last, and no
// pixel outside it is touched. An empty span's pixels are stored at 0, in a
// spare word rather than the page.
QUORVANE_AVX2 inline TabledSpans tabulateSpans(const PlanLanes& plan, __m256i fast,
                                               std::int32_t* table) {
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // The first row of a first stretch has both chains at T's x: an empty span,
  // passed over by starting one row down.
  const __m256i skip = _mm256_cmpgt_epi32(plan.firstRows, _mm256_setzero_si256());  // 0 or -1
  const __m256i firstRows = _mm256_add_epi32(plan.firstRows, skip);
  const __m256i allRows = _mm256_add_epi32(plan.rows, skip);
  const __m256i tabled =
      _mm256_and_si256(fast, _mm256_cmpgt_epi32(_mm256_set1_epi32(tableRows + 1), allRows));
  const __m256i rowCount = _mm256_and_si256(allRows, tabled);
  TabledSpans spans;
  spans.lanes = laneBits(tabled);
  _mm256_store_si256(reinterpret_cast<__m256i*>(spans.rows), rowCount);
  const std::int32_t passes = largestLane(rowCount);

  // Where each lane's spans go on to: the first row of the next lane that has
  // rows, the lowest of the later lanes' bits, whose number a conversion to
  // float puts in the exponent (any lane where there is none).
  __m256i sum = _mm256_add_epi32(rowCount, _mm256_permute2x128_si256(rowCount, rowCount, 1));
  sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  spans.count = _mm256_cvtsi256_si32(sum);
  const unsigned pending = laneBits(_mm256_cmpgt_epi32(rowCount, _mm256_setzero_si256()));
  spans.first = std::countr_zero(pending) & (batchLanes - 1);
  const __m256i later =
      _mm256_and_si256(_mm256_set1_epi32(static_cast<std::int32_t>(pending)),
                       _mm256_setr_epi32(0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00));
  const __m256i lowest = _mm256_and_si256(later, _mm256_sub_epi32(_mm256_setzero_si256(), later));
  const __m256i laneAfter = _mm256_and_si256(
      _mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(lowest)), 23),
                       _mm256_set1_epi32(127)),
      _mm256_set1_epi32(batchLanes - 1));

  __m256i chain[4], step[4];
  for (int c = 0; c < 4; ++c) {
    chain[c] = _mm256_add_epi32(plan.start[0][c], _mm256_and_si256(plan.step[0][c], skip));
    step[c] = plan.step[0][c];
  }
  __m256i line =
      _mm256_mullo_epi32(_mm256_sub_epi32(plan.top, skip), _mm256_set1_epi32(screenWidth));
  const __m256i gu = plan.gu, gv = plan.gv;
  for (std::int32_t j = 0; j < passes; ++j) {
    const __m256i restart = _mm256_cmpeq_epi32(_mm256_set1_epi32(j), firstRows);
    for (int c = 0; c < 4; ++c) {
      chain[c] = _mm256_blendv_epi8(chain[c], plan.start[1][c], restart);
      step[c] = _mm256_blendv_epi8(step[c], plan.step[1][c], restart);
    }
    // From the smaller whole x up to before the larger; column c shows
    // s = u + (c - pf + 1) * gu, t = v + (c - pf + 1) * gv.
    const __m256i pf = _mm256_srli_epi32(chain[TrianglePlan::forwardX], 16);
    const __m256i pb = _mm256_srli_epi32(chain[TrianglePlan::backwardX], 16);
    const __m256i first = _mm256_min_epi32(pf, pb);
    const __m256i length = _mm256_sub_epi32(_mm256_max_epi32(pf, pb), first);
    const __m256i startStep = _mm256_add_epi32(_mm256_sub_epi32(first, pf), one);
    const __m256i s = _mm256_add_epi32(chain[TrianglePlan::u], _mm256_mullo_epi32(startStep, gu));
    const __m256i t = _mm256_add_epi32(chain[TrianglePlan::v], _mm256_mullo_epi32(startStep, gv));

    std::int32_t* const row = table + j * slotsPerRow;
    const auto store = [row](int field, __m256i value) QUORVANE_AVX2 {
      _mm256_store_si256(reinterpret_cast<__m256i*>(row + field * batchLanes), value);
    };
    const __m256i start = _mm256_add_epi32(line, first);
    const __m256i last = _mm256_sub_epi32(length, one);
    const __m256i drawn = _mm256_cmpgt_epi32(length, _mm256_setzero_si256());
    store(storeAt, _mm256_and_si256(start, drawn));
    for (int i = 1; i < 4; ++i) {
      const __m256i at = _mm256_add_epi32(start, _mm256_min_epi32(_mm256_set1_epi32(i), last));
      store(storeAt + i, _mm256_and_si256(at, drawn));
    }
    __m256i pixelS = s, pixelT = t;
    for (int i = 0; i < 4; ++i) {
      store(texelOf + i, texelIndices(pixelS, pixelT));
      pixelS = _mm256_add_epi32(pixelS, gu);
      pixelT = _mm256_add_epi32(pixelT, gv);
    }
    store(spanLength, length);
    store(walkS, s);
    store(walkT, t);
    const __m256i sameLane = _mm256_add_epi32(_mm256_set1_epi32((j + 1) * slotsPerRow), lane);
    store(nextSlot, _mm256_blendv_epi8(laneAfter, sameLane,
                                       _mm256_cmpgt_epi32(rowCount, _mm256_set1_epi32(j + 1))));
    line = _mm256_add_epi32(line, _mm256_set1_epi32(screenWidth));
    for (int c = 0; c < 4; ++c) chain[c] = _mm256_add_epi32(chain[c], step[c]);
  }
  return spans;
}

// Draws the span in a table slot. Its first four pixels are stored without a
// branch, from pixel 3 down; a longer span goes on pixel by pixel.
inline void drawTabledSpan(const std::int32_t* slot, int l, Target target,
                           const TrianglePlans& plans) {
  const std::int32_t length = slot[spanLength * batchLanes];
  RGB565 spare[1];
  RGB565* const base = length > 0 ? target.page : spare;
  const RGB565* const texture = target.texture;
  for (int i = 3; i >= 0; --i)
    base[slot[(storeAt + i) * batchLanes]] = texture[slot[(texelOf + i) * batchLanes]];
  if (length > 4) {
    const std::uint32_t gu = static_cast<std::uint32_t>(plans.gu[l]);
    const std::uint32_t gv = static_cast<std::uint32_t>(plans.gv[l]);
    std::uint32_t s = static_cast<std::uint32_t>(slot[walkS * batchLanes]) + 4 * gu;
    std::uint32_t t = static_cast<std::uint32_t>(slot[walkT * batchLanes]) + 4 * gv;
    RGB565* const pixel = target.page + slot[storeAt * batchLanes];
    for (std::int32_t c = 4; c < length; ++c) {
      pixel[c] = texture[raster::texelIndex(s, t)];
      s += gu;
      t += gv;
    }
  }
}

// Draws the fast lanes of a planned batch (bit l of fastLanes for lane l), in
// lane order; a lane in throughClipper instead goes through clip(l).
template <typename Clip>
QUORVANE_AVX2 inline void drawBatch(const PlanLanes& lanes, __m256i fastMask, unsigned fastLanes,
                                    unsigned throughClipper, Target target, Clip clip) {
  alignas(32) TrianglePlans plans;
  alignas(32) SpanTable table;
  const TabledSpans spans = tabulateSpans(lanes, fastMask, table);
  if (spans.lanes == fastLanes && throughClipper == 0) {
    // Only a span longer than four pixels reads its plan: for the steps.
    _mm256_store_si256(reinterpret_cast<__m256i*>(plans.gu), lanes.gu);
    _mm256_store_si256(reinterpret_cast<__m256i*>(plans.gv), lanes.gv);
    // Every lane drawn from the table: its spans in one run, each slot naming
    // the next, so that there is no branch at the end of a triangle.
    std::int32_t slot = spans.first;
    for (std::int32_t left = spans.count; left > 0; --left) {
      drawTabledSpan(table + slot, slot & (batchLanes - 1), target, plans);
      slot = table[slot + nextSlot * batchLanes];
    }
    return;
  }
  storePlans(lanes, plans);
  for (int l = 0; l < batchLanes; ++l) {
    if (spans.lanes >> l & 1u) {
      for (std::int32_t j = 0; j < spans.rows[l]; ++j)
        drawTabledSpan(table + j * slotsPerRow + l, l, target, plans);
    } else if (fastLanes >> l & 1u) {
      const TrianglePlan plan = planOfLane(plans, l);
      if (plan.rows > 0) raster::walkPlannedRows(plan, target.page, target.texture);
    } else if (throughClipper >> l & 1u) {
      clip(l);
    }
  }
}

// Word w of the corners named by index, eight lanes.
QUORVANE_AVX2 inline __m256i cornerWord(const FixedCorner* corners, __m256i index, int w) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(corners) + w, index, 4);
}
QUORVANE_AVX2 inline CornerLanes gatherCorners(const FixedCorner* corners, __m256i index) {
  const __m256i words = _mm256_slli_epi32(index, 2);
  return {cornerWord(corners, words, 0), cornerWord(corners, words, 1),
          cornerWord(corners, words, 2), cornerWord(corners, words, 3)};
}

// 0 <= value < limit lane by lane, for limit <= 2^31 - 1.
QUORVANE_AVX2 inline __m256i indexBelow(__m256i value, __m256i limit) {
  return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), value),
                             _mm256_cmpgt_epi32(limit, value));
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

// The vertex indices of a batch's faces, 0 in lanes that are not valid.
struct BatchIndices {
  __m256i vertex[3];
  __m256i valid;  // all ones for a face that exists and names vertices that exist
};

// Every view vertex prepared once per frame; grown to the largest vertex count seen.
std::vector<FixedCorner> preparedCorners;

// Face and vertex indices are compared and used as 32-bit signed lanes: the
// counts stay below this, or the scalar loop draws.
constexpr std::size_t laneIndexLimit = std::size_t{1} << 28;
}  // namespace

QUORVANE_AVX2 void raster::drawFacesAvx2(const MeshFace* faces, std::size_t faceCount,
                                         const MeshVertex* views, std::size_t vertexCount,
                                         const std::int32_t* order, std::int32_t count,
                                         FaceScratch& scratch) {
  if (faceCount >= laneIndexLimit || vertexCount >= laneIndexLimit) {
    drawFacesScalar(faces, faceCount, views, vertexCount, order, count, scratch);
    return;
  }
  if (faceCount == 0 || vertexCount == 0) return;  // no face can be drawn
  if (preparedCorners.size() < vertexCount) preparedCorners.resize(vertexCount);
  FixedCorner* const corners = preparedCorners.data();
  prepareCornersAvx2(views, vertexCount, corners);

  const Target target{backBuffer, lightTexture};
  const __m256i laneNumbers = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i faceLimit = _mm256_set1_epi32(static_cast<std::int32_t>(faceCount));
  const __m256i vertexLimit = _mm256_set1_epi32(static_cast<std::int32_t>(vertexCount));
  // The faces of the batch from entry first of the order that exist, with
  // their corners that exist; the others read face 0 and vertex 0 and are not drawn.
  const auto batchCorners = [&](std::int32_t first) QUORVANE_AVX2 {
    BatchIndices batch;
    const __m256i inBatch = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - first), laneNumbers);
    const __m256i face = _mm256_maskload_epi32(order + first, inBatch);
    batch.valid = _mm256_and_si256(inBatch, indexBelow(face, faceLimit));
    // The first four words of each face record (its three vertex indices and
    // a word not used), two records to a register, turned into a register per
    // word; a face that does not exist reads face 0.
    alignas(32) std::int32_t faceIndex[batchLanes];
    _mm256_store_si256(reinterpret_cast<__m256i*>(faceIndex), _mm256_and_si256(face, batch.valid));
    __m256i r[4];
    for (int q = 0; q < 4; ++q) {
      r[q] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(&faces[faceIndex[q + 4]]),
                                 reinterpret_cast<const __m128i*>(&faces[faceIndex[q]]));
    }
    const __m256i ab01 = _mm256_unpacklo_epi32(r[0], r[1]),
                  ab23 = _mm256_unpacklo_epi32(r[2], r[3]);
    const __m256i c01 = _mm256_unpackhi_epi32(r[0], r[1]), c23 = _mm256_unpackhi_epi32(r[2], r[3]);
    batch.vertex[0] = _mm256_unpacklo_epi64(ab01, ab23);
    batch.vertex[1] = _mm256_unpackhi_epi64(ab01, ab23);
    batch.vertex[2] = _mm256_unpacklo_epi64(c01, c23);
    for (int k = 0; k < 3; ++k)
      batch.valid = _mm256_and_si256(batch.valid, indexBelow(batch.vertex[k], vertexLimit));
    for (int k = 0; k < 3; ++k) batch.vertex[k] = _mm256_and_si256(batch.vertex[k], batch.valid);
    return batch;
  };
  for (std::int32_t first = 0; first < count; first += batchLanes) {
    const BatchIndices batch = batchCorners(first);
    CornerLanes c[3];
    loadCorners(corners, batch.vertex, c);
    // The least y: a row for a face drawn by its plan, insideTextureTooWide
    // for one that is not drawn, onOrBeyondMargin for one that is clipped.
    const __m256i leastY = _mm256_min_epi32(_mm256_min_epi32(c[0].y, c[1].y), c[2].y);
    const __m256i fastMask =
        _mm256_and_si256(batch.valid, _mm256_cmpgt_epi32(leastY, _mm256_setzero_si256()));
    const unsigned fast = laneBits(fastMask);
    const unsigned clipped = laneBits(_mm256_and_si256(
        batch.valid, _mm256_cmpeq_epi32(leastY, _mm256_set1_epi32(onOrBeyondMargin))));
    drawBatch(planLanes(c), fastMask, fast, clipped, target, [&](int l) QUORVANE_AVX2 {
      alignas(32) std::int32_t vertex[3][batchLanes];
      for (int k = 0; k < 3; ++k)
        _mm256_store_si256(reinterpret_cast<__m256i*>(vertex[k]), batch.vertex[k]);
      const std::size_t corner[3] = {static_cast<std::uint32_t>(vertex[0][l]),
                                     static_cast<std::uint32_t>(vertex[1][l]),
                                     static_cast<std::uint32_t>(vertex[2][l])};
      drawFaceThroughClipper(views, corner, scratch);
    });
  }
}

QUORVANE_AVX2 void raster::planTrianglesAvx2(const FixedCorner (&corners)[batchLanes][3],
                                             TrianglePlans& plans) {
  const __m256i lane =
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(3));
  CornerLanes c[3];
  for (int k = 0; k < 3; ++k)
    c[k] = gatherCorners(&corners[0][0], _mm256_add_epi32(lane, _mm256_set1_epi32(k)));
  storePlans(planLanes(c), plans);
}

QUORVANE_AVX2 void fillInsideTriangleAvx2(const FixedCorner& c0, const FixedCorner& c1,
                                          const FixedCorner& c2) {
  // Lane 0 the triangle, the other lanes c0 alone (no rows).
  const FixedCorner corners[3] = {c0, c1, c2};
  CornerLanes c[3];
  for (int k = 0; k < 3; ++k)
    c[k] = gatherCorners(corners, _mm256_setr_epi32(k, 0, 0, 0, 0, 0, 0, 0));
  drawBatch(planLanes(c), _mm256_set1_epi32(-1), 0xFFu, 0u, Target{backBuffer, lightTexture},
            [](int) {});
}

#else

void raster::drawFacesAvx2(const MeshFace* faces, std::size_t faceCount, const MeshVertex* views,
                           std::size_t vertexCount, const std::int32_t* order, std::int32_t count,
                           FaceScratch& scratch) {
  drawFacesScalar(faces, faceCount, views, vertexCount, order, count, scratch);
}

void raster::planTrianglesAvx2(const FixedCorner (&corners)[batchLanes][3], TrianglePlans& plans) {
  for (int l = 0; l < batchLanes; ++l) {
    TrianglePlan plan{};
    if (!planInsideTriangle(corners[l][0], corners[l][1], corners[l][2], plan)) plan.rows = 0;
    plans.top[l] = plan.top;
    plans.firstRows[l] = plan.firstRows;
    plans.rows[l] = plan.rows;
    for (int stretch = 0; stretch < 2; ++stretch) {
      for (int chain = 0; chain < 4; ++chain) {
        plans.start[stretch][chain][l] = plan.start[stretch][chain];
        plans.step[stretch][chain][l] = plan.step[stretch][chain];
      }
    }
    plans.gu[l] = plan.gu;
    plans.gv[l] = plan.gv;
  }
}

void fillInsideTriangleAvx2(const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2) {
  fillInsideTriangle(c0, c1, c2);
}

#endif
