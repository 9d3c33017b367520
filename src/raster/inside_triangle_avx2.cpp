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
using raster::TrianglePlan;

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
  const std::int32_t divisor = h == 0 ? 1 : h;
  const __m256d quotients =
      _mm256_div_pd(_mm256_cvtepi32_pd(numerators), _mm256_set1_pd(static_cast<double>(divisor)));
  return _mm256_cvttpd_epi32(quotients);
}
// The per-row steps of the edge from -> to over h rows, 0 for h = 0 (the scalar plan's).
QUORVANE_AVX2 inline __m128i edgeSteps(__m128i from, __m128i to, std::int32_t h) {
  const __m128i nonzero = _mm_set1_epi32(h == 0 ? 0 : -1);
  return _mm_and_si128(divideLanes(_mm_sub_epi32(to, from), h), nonzero);
}

// raster::planInsideTriangle with the divisions of each edge in one vector
// instruction; every value it plans is the same.
QUORVANE_AVX2 inline bool planAvx2(const FixedCorner& c0, const FixedCorner& c1,
                                   const FixedCorner& c2, TrianglePlan& plan) {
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
  plan.gu = _mm_extract_epi32(g, 2);
  plan.gv = _mm_extract_epi32(g, 3);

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
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plan.start[0]), start0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plan.step[0]), step0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plan.start[1]), start1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(plan.step[1]), step1);
  plan.top = t->y;
  plan.firstRows = k;
  plan.rows = k + rowsLeft;
  return true;
}

QUORVANE_AVX2 inline void fillAvx2(const FixedCorner& c0, const FixedCorner& c1,
                                   const FixedCorner& c2, RGB565* page, const RGB565* texture) {
  TrianglePlan plan;
  if (planAvx2(c0, c1, c2, plan)) raster::walkPlannedRows(plan, page, texture);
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
