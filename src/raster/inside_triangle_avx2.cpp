// The inside-face fill on AVX2, chosen at run time: a triangle's plan worked out in vector lanes.
#include "raster/inside_triangle.h"

#include <cstdint>

#include "display/back_buffer.h"
#include "effects/light_texture.h"
#include "raster/face_list.h"
#include "raster/triangle_plan.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define QUORVANE_AVX2 __attribute__((target("avx2")))

namespace {
using raster::pick;

// A corner's four words (x, y, u, v) in the lanes of one vector.
QUORVANE_AVX2 inline __m128i lanesOf(const FixedCorner& corner) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&corner));
}

// Lane by lane, the truncated quotient n / h for h != 0, as divide forms it.
// n / h of two 32-bit integers, rounded once to double, truncates to the exact
// truncated quotient q: when n / h is not whole it lies at least 1/|h| short of
// the next whole number in magnitude, while half a unit in the last place there
// is at most (|q| + 1) 2^-53, and |h| (|q| + 1) <= |n| + |h| <= 2^32 < 2^53. The
// one quotient beyond 32 bits, -2^31 / -1, converts to -2^31, divide's wrap-around.
QUORVANE_AVX2 inline __m128i divideLanes(__m128i numerators, std::int32_t h) {
  return _mm256_cvttpd_epi32(
      _mm256_div_pd(_mm256_cvtepi32_pd(numerators), _mm256_set1_pd(static_cast<double>(h))));
}

// The per-row steps of the edge from -> to over h rows. An edge of height 0 is
// never stepped, and its steps only ever meet a factor of 0 rows, so dividing
// its differences by 1 instead serves as well as the scalar plan's 0.
QUORVANE_AVX2 inline __m128i edgeSteps(__m128i from, __m128i to, std::int32_t h) {
  return divideLanes(_mm_sub_epi32(to, from), h + (h == 0));
}

// raster::TrianglePlan with its chains in vector lanes: forward x, backward x, u, v.
struct VectorPlan {
  std::int32_t top, firstRows, rows;
  __m128i start[2], step[2];
  std::uint32_t gu, gv;
};

// raster::planInsideTriangle with the divisions of each edge in one vector
// instruction; every value it plans that the walk uses is the same.
QUORVANE_AVX2 inline bool planAvx2(const FixedCorner& c0, const FixedCorner& c1,
                                   const FixedCorner& c2, VectorPlan& plan) {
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
  const bool forwardShorter = forwardRows < backwardRows;
  const FixedCorner& s =
      *pick(forwardShorter, n, p);  // also R, where the texture steps are measured
  const FixedCorner& e = *pick(forwardShorter, p, n);
  const std::int32_t rowsLeft = e.y - s.y;
  const std::int32_t k = pick(forwardShorter, forwardRows, backwardRows);

  // Lanes x, y, u, v; the y lanes of the steps go unused.
  const __m128i top = lanesOf(*t), from = lanesOf(s);
  const __m128i forward = edgeSteps(top, lanesOf(*n), forwardRows);
  const __m128i backward = edgeSteps(top, lanesOf(*p), backwardRows);
  const __m128i next = edgeSteps(from, lanesOf(e), rowsLeft);
  const __m128i shorterForward = _mm_set1_epi32(forwardShorter ? -1 : 0);
  const __m128i kLanes = _mm_set1_epi32(k);

  // T + k * (the other edge's steps) - R: the width in lane x, the texture
  // step numerators in lanes u and v.
  const __m128i other = _mm_blendv_epi8(forward, backward, shorterForward);
  const __m128i across = _mm_sub_epi32(_mm_add_epi32(top, _mm_mullo_epi32(kLanes, other)), from);
  std::int32_t width = _mm_cvtsi128_si32(across) / 65536;
  width += width == 0;  // a width of 0 is taken as 1
  const __m128i g = divideLanes(across, width);
  plan.gu = static_cast<std::uint32_t>(_mm_extract_epi32(g, 2));
  plan.gv = static_cast<std::uint32_t>(_mm_extract_epi32(g, 3));

  // Chains forward x, backward x, u, v: T's x, x, u, v and the first edges'
  // steps; on the second stretch the shorter chain takes S and the next
  // edge's steps (lanes 0, 2, 3 forward, lane 1 backward), the other goes on.
  const __m128i start0 = _mm_shuffle_epi32(top, _MM_SHUFFLE(3, 2, 0, 0));
  const __m128i step0 =
      _mm_blend_epi32(forward, _mm_shuffle_epi32(backward, _MM_SHUFFLE(3, 2, 0, 0)), 0b0010);
  const __m128i goneOn = _mm_add_epi32(start0, _mm_mullo_epi32(kLanes, step0));
  const __m128i restart = _mm_shuffle_epi32(from, _MM_SHUFFLE(3, 2, 0, 0));
  const __m128i nextSteps = _mm_shuffle_epi32(next, _MM_SHUFFLE(3, 2, 0, 0));
  const __m128i start1 = _mm_blendv_epi8(_mm_blend_epi32(goneOn, restart, 0b0010),
                                         _mm_blend_epi32(goneOn, restart, 0b1101), shorterForward);
  const __m128i step1 = _mm_blendv_epi8(_mm_blend_epi32(step0, nextSteps, 0b0010),
                                        _mm_blend_epi32(step0, nextSteps, 0b1101), shorterForward);
  plan.start[0] = start0;
  plan.step[0] = step0;
  plan.start[1] = start1;
  plan.step[1] = step1;
  plan.top = t->y;
  plan.firstRows = k;
  plan.rows = k + rowsLeft;
  return true;
}

// count rows of raster::Walk::rows with the four chains in the lanes of one
// vector: one addition steps them all, which leaves the registers to the span.
QUORVANE_AVX2 inline void walkRows(RGB565*& line, __m128i chain, __m128i step, std::int32_t count,
                                   std::uint32_t gu, std::uint32_t gv, const RGB565* texture) {
  RGB565 spare[1];
  for (; count > 0; --count) {
    const __m128i whole = _mm_srli_epi32(chain, 16);
    const std::int32_t pf = _mm_cvtsi128_si32(whole);
    const std::int32_t pb = _mm_extract_epi32(whole, 1);
    const std::uint32_t u = static_cast<std::uint32_t>(_mm_extract_epi32(chain, 2));
    const std::uint32_t v = static_cast<std::uint32_t>(_mm_extract_epi32(chain, 3));
    const std::int32_t first = pf < pb ? pf : pb;
    const std::int32_t length = (pf < pb ? pb : pf) - first;
    const std::uint32_t startStep = static_cast<std::uint32_t>(first - pf + 1);
    std::uint32_t s = u + startStep * gu;
    std::uint32_t t = v + startStep * gv;
    RGB565* pixel = line + first;
    // The first two pixels are stored without a branch, as in raster::Walk.
    *pick(length > 0, pixel, spare) = texture[raster::texelIndex(s, t)];
    *pick(length > 1, pixel + 1, spare) = texture[raster::texelIndex(s + gu, t + gv)];
    s += 2 * gu;
    t += 2 * gv;
    for (std::int32_t c = 2; c < length; ++c) {
      pixel[c] = texture[raster::texelIndex(s, t)];
      s += gu;
      t += gv;
    }
    line += screenWidth;
    chain = _mm_add_epi32(chain, step);
  }
}

QUORVANE_AVX2 inline void fillAvx2(const FixedCorner& c0, const FixedCorner& c1,
                                   const FixedCorner& c2, RGB565* page, const RGB565* texture) {
  VectorPlan plan;
  if (!planAvx2(c0, c1, c2, plan)) return;
  // The first row of a first stretch has both chains at T's x: an empty span,
  // passed over (without a branch) by starting one row down.
  const std::int32_t skip = plan.firstRows > 0;
  RGB565* line = page + (plan.top + skip) * screenWidth;
  const __m128i start =
      _mm_add_epi32(plan.start[0], _mm_and_si128(plan.step[0], _mm_set1_epi32(-skip)));
  walkRows(line, start, plan.step[0], plan.firstRows - skip, plan.gu, plan.gv, texture);
  walkRows(line, plan.start[1], plan.step[1], plan.rows - plan.firstRows, plan.gu, plan.gv,
           texture);
}
}  // namespace

QUORVANE_AVX2 void raster::drawFaceListAvx2(const FaceList& list, const std::int32_t* order,
                                            std::int32_t count, FaceScratch& scratch) {
  RGB565* const page = backBuffer;
  const RGB565* const texture = lightTexture;
  drawFaceList(list, order, count, scratch,
               [page, texture](const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2)
                   QUORVANE_AVX2 { fillAvx2(c0, c1, c2, page, texture); });
}

QUORVANE_AVX2 void fillInsideTriangleAvx2(const FixedCorner& c0, const FixedCorner& c1,
                                          const FixedCorner& c2) {
  fillAvx2(c0, c1, c2, backBuffer, lightTexture);
}

#else

void raster::drawFaceListAvx2(const FaceList& list, const std::int32_t* order, std::int32_t count,
                              FaceScratch& scratch) {
  drawFaceList(list, order, count, scratch, fillInsideTriangle);
}

void fillInsideTriangleAvx2(const FixedCorner& c0, const FixedCorner& c1, const FixedCorner& c2) {
  fillInsideTriangle(c0, c1, c2);
}

#endif
