// The span table on AVX2: the short rows of eight planned triangles walked together, then drawn.
#pragma once

#include <cstdint>

#include "base/x86_vectors.h"
#include "raster/fixed_point.h"
#include "raster/triangle_plan.h"
#include "raster/triangle_plan_avx2.h"
#include "state/back_buffer.h"

#if QUORVANE_VECTOR_FORMS
namespace raster {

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
  spanFields
};
constexpr int slotsPerRow = spanFields * batchLanes;
using SpanTable = std::int32_t[tableRows * slotsPerRow];

// texelIndex lane by lane: byte 2 of s (bits 16-23) becomes byte 1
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
  alignas(32) std::int32_t rows[batchLanes];
  // order[k] is the slot of the k-th span drawn; the words from count up to
  // the next multiple of eight are filled too, and not drawn.
  alignas(32) std::int32_t order[batchLanes * tableRows];
};

// The drawing order of the tabled spans, eight at a time: span k (counted
// over the lanes in order, then their rows) lies in the last lane whose first
// span number does not exceed k. The first span numbers P[l] (the rows of
// the lanes before l) never decrease, so that lane is the count of lanes
// 1..7 with P[l] <= k; an empty lane shares its P with the next lane, so it
// is never the last one (k is below the count, which lane 7's P plus its rows
// make). Unlike a chain of slots naming the next, no span waits for a load to
// learn where it is.
QUORVANE_AVX2 inline void orderSpans(__m256i rowCount, TabledSpans& spans) {
  // Exclusive prefix sums over the lanes: within each half by shifts, then
  // the low half's total carried into the high half.
  __m256i inclusive = _mm256_add_epi32(rowCount, _mm256_slli_si256(rowCount, 4));
  inclusive = _mm256_add_epi32(inclusive, _mm256_slli_si256(inclusive, 8));
  const __m256i lowTotal = _mm256_permutevar8x32_epi32(inclusive, _mm256_set1_epi32(3));
  inclusive =
      _mm256_add_epi32(inclusive, _mm256_blend_epi32(_mm256_setzero_si256(), lowTotal, 0xF0));
  const __m256i firstSpan = _mm256_sub_epi32(inclusive, rowCount);
  __m256i firstOf[batchLanes];
  for (int l = 1; l < batchLanes; ++l)
    firstOf[l] = _mm256_permutevar8x32_epi32(firstSpan, _mm256_set1_epi32(l));
  __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (std::int32_t done = 0; done < spans.count; done += batchLanes) {
    // 7 less one for each lane that starts beyond k (a compare gives -1).
    __m256i lane = _mm256_set1_epi32(batchLanes - 1);
    for (int l = 1; l < batchLanes; ++l)
      lane = _mm256_add_epi32(lane, _mm256_cmpgt_epi32(firstOf[l], k));
    const __m256i row = _mm256_sub_epi32(k, _mm256_permutevar8x32_epi32(firstSpan, lane));
    const __m256i slot =
        _mm256_add_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(slotsPerRow)), lane);
    _mm256_store_si256(reinterpret_cast<__m256i*>(spans.order + done), slot);
    k = _mm256_add_epi32(k, _mm256_set1_epi32(batchLanes));
  }
}

// walkPlannedRows for the fast lanes of at most tableRows rows, all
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

  __m256i sum = _mm256_add_epi32(rowCount, _mm256_permute2x128_si256(rowCount, rowCount, 1));
  sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm256_add_epi32(sum, _mm256_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  spans.count = _mm256_cvtsi256_si32(sum);
  orderSpans(rowCount, spans);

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
      pixel[c] = texture[texelIndex(s, t)];
      s += gu;
      t += gv;
    }
  }
}

}  // namespace raster
#endif
