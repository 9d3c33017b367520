// The span table on AVX2: the short rows of eight planned triangles walked together, then drawn.
#pragma once

#include <cstdint>

#include "base/x86_vectors.h"
#include "display/back_buffer.h"
#include "raster/fixed_point.h"
#include "raster/triangle_plan.h"
#include "raster/triangle_plan_avx2.h"

#if defined(__x86_64__)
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
  nextSlot,  // the slot of the span drawn after this one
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
  std::int32_t first;  // the slot of the first of them
  alignas(32) std::int32_t rows[batchLanes];
};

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
      pixel[c] = texture[texelIndex(s, t)];
      s += gu;
      t += gv;
    }
  }
}

}  // namespace raster
#endif
