// The span stage on AVX2: the short rows of eight planned triangles walked together into lists of
// pixels, then drawn.
#pragma once

#include <cstdint>

#include "base/x86_vectors.h"
#include "raster/face_loop.h"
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

// Triangles of at most this many rows to draw, and at most this many pixels
// between their leftmost and rightmost corners' whole x, are walked in the
// lanes of a batch together, a row of every lane per pass, into a list of
// pixels per lane; others are walked alone.
constexpr int tableRows = 16;
// On a page larger than 65,536 pixels (PageRows) this many: 24 rows of 2,560 pixels keep a
// lane's page indices below 65,536.
constexpr int wideTableRows = 24;
constexpr int tableWidth = 8;
// On a page larger than 65,536 pixels (PageRows), where faces are wider, this many.
constexpr int wideTableWidth = 32;

// A pixel of a lane's list: its page index in the high half (below 65,536,
// see PageRows), its texel index in the low half.
constexpr std::uint32_t pixelOf(std::uint32_t pageIndex, std::uint32_t texel) {
  return pageIndex << 16 | texel;
}

// The page the spans are listed for: its row stride and the rows drawn.
// Where the lists' page indices count from depends on its size: on a page
// of at most 65,536 pixels they are the page's own; on a larger one
// (largePage) they count from each lane's first row (a lane's rows then lie
// within wideTableRows rows of 2,560 pixels at most, below 65,536), and base
// gives that row's page index; faces up to wideTableWidth across are tabled
// there, where faces are wider.
struct PageRows {
  std::int32_t width;
  RowBand band;
};
template <bool largePage>
constexpr int tableWidthOf = largePage ? wideTableWidth : tableWidth;
template <bool largePage>
constexpr int tableRowsOf = largePage ? wideTableRows : tableRows;

// The pixels of the tabled lanes, each lane's in the order of its rows. A
// pass writes four words of every lane at its count, or 8, 12, ... up to the
// table's width where some lane's span is longer, and counts only the lane's
// own pixels: a lane has at most tableRows spans of at most wideTableWidth
// pixels, and the words written past them stay within wideTableWidth more.
constexpr int laneWords = (wideTableRows + 1) * wideTableWidth;  // a multiple of 8
struct LanePixels {
  unsigned lanes;  // the lanes tabled: fast ones within tableRows and tableWidth
  alignas(32) std::int32_t count[batchLanes];
  alignas(32) std::int32_t base[batchLanes];  // where page indices count from (PageRows)
  alignas(32) std::uint32_t pixel[batchLanes][laneWords];
};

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

// One pass of the walk, for every lane: where its span starts (page index
// << 16), the u and v chains and the steps from them to the span's first
// pixel (the texture walk values there are u + step * gu and v + step * gv),
// its length, and where its pixels go in the lane's list.
struct PassSpans {
  __m256i at, s, t, step, length;
  alignas(32) std::int32_t to[batchLanes];
};

// walkPlannedRows for the fast lanes of at most tableRows rows and
// tableWidth pixels across (narrow), all at once: each pass is one row of
// Walk::rows of every lane, its chains stepped after it; on the row where a
// lane's second stretch begins its chains restart from the second stretch's
// starts and steps, which is where Walk::rows would take them up. The chains
// are walked first, pass by pass, into the spans of each pass; then the
// pixels of each pass are turned from a register per pixel of every lane
// into four words per lane and appended to each lane's list (two loops, so
// that each keeps its values in registers). The chains' x stay between the
// corners' x (Walk::rows), so no span is longer than the narrow bound.
template <bool largePage>
QUORVANE_AVX2 inline void tabulateSpans(const PlanLanes& plan, __m256i fast, __m256i narrow,
                                        const PageRows& page, LanePixels& out) {
  const __m256i one = _mm256_set1_epi32(1);
  // The first row of a first stretch has both chains at T's x: an empty span,
  // passed over by starting one row down.
  const __m256i skip = _mm256_cmpgt_epi32(plan.firstRows, _mm256_setzero_si256());  // 0 or -1
  const __m256i firstRows = _mm256_add_epi32(plan.firstRows, skip);
  const __m256i allRows = _mm256_add_epi32(plan.rows, skip);
  const __m256i tabled =
      _mm256_and_si256(_mm256_and_si256(fast, narrow),
                       _mm256_cmpgt_epi32(_mm256_set1_epi32(tableRowsOf<largePage> + 1), allRows));
  const __m256i rowCount = _mm256_and_si256(allRows, tabled);
  out.lanes = laneBits(tabled);

  PassSpans pass[tableRowsOf<largePage>];
  __m256i chain[4], step[4];
  for (int c = 0; c < 4; ++c) {
    chain[c] = _mm256_add_epi32(plan.start[0][c], _mm256_and_si256(plan.step[0][c], skip));
    step[c] = plan.step[0][c];
  }
  // Pass j is row firstRow + j of the page; only the passes from bandFirst up
  // to before bandEnd lie in the rows drawn (a lane not tabled has none).
  const __m256i firstRow = _mm256_sub_epi32(plan.top, skip);
  const __m256i width = _mm256_set1_epi32(page.width);
  const __m256i bandFirst = _mm256_sub_epi32(_mm256_set1_epi32(page.band.top), firstRow);
  const __m256i bandEnd =
      _mm256_min_epi32(rowCount, _mm256_sub_epi32(_mm256_set1_epi32(page.band.end), firstRow));
  const std::int32_t passes = largestLane(bandEnd);
  const __m256i firstLine = _mm256_mullo_epi32(firstRow, width);
  _mm256_store_si256(reinterpret_cast<__m256i*>(out.base), firstLine);
  __m256i line = largePage ? _mm256_setzero_si256() : firstLine;
  __m256i count = _mm256_setzero_si256();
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
    // A lane past its rows (or not tabled), or on a row not drawn, lists nothing.
    const __m256i number = _mm256_set1_epi32(j);
    const __m256i length =
        _mm256_and_si256(_mm256_sub_epi32(_mm256_max_epi32(pf, pb), first),
                         _mm256_andnot_si256(_mm256_cmpgt_epi32(bandFirst, number),
                                             _mm256_cmpgt_epi32(bandEnd, number)));
    const __m256i startStep = _mm256_add_epi32(_mm256_sub_epi32(first, pf), one);
    PassSpans& spans = pass[j];
    spans.s = chain[TrianglePlan::u];
    spans.t = chain[TrianglePlan::v];
    spans.step = startStep;
    spans.at = _mm256_slli_epi32(_mm256_add_epi32(line, first), 16);
    spans.length = length;
    _mm256_store_si256(reinterpret_cast<__m256i*>(spans.to), count);
    count = _mm256_add_epi32(count, length);
    line = _mm256_add_epi32(line, width);
    for (int c = 0; c < 4; ++c) chain[c] = _mm256_add_epi32(chain[c], step[c]);
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(out.count), count);

  const __m256i gu = plan.gu, gv = plan.gv;
  for (std::int32_t j = 0; j < passes; ++j) {
    const PassSpans& spans = pass[j];
    __m256i s = _mm256_add_epi32(spans.s, _mm256_mullo_epi32(spans.step, gu));
    __m256i t = _mm256_add_epi32(spans.t, _mm256_mullo_epi32(spans.step, gv));
    __m256i at = spans.at;
    for (int group = 0;; ++group) {
      __m256i p[4];  // pixel 4 * group + i of every lane
      for (int i = 0; i < 4; ++i) {
        p[i] = _mm256_or_si256(at, texelIndices(s, t));
        at = _mm256_add_epi32(at, _mm256_set1_epi32(1 << 16));
        s = _mm256_add_epi32(s, gu);
        t = _mm256_add_epi32(t, gv);
      }
      // Four words per lane: lane q in the low half of w[q], lane q + 4 in its high half.
      const __m256i p01 = _mm256_unpacklo_epi32(p[0], p[1]),
                    p23 = _mm256_unpacklo_epi32(p[2], p[3]);
      const __m256i q01 = _mm256_unpackhi_epi32(p[0], p[1]),
                    q23 = _mm256_unpackhi_epi32(p[2], p[3]);
      const __m256i w[4] = {_mm256_unpacklo_epi64(p01, p23), _mm256_unpackhi_epi64(p01, p23),
                            _mm256_unpacklo_epi64(q01, q23), _mm256_unpackhi_epi64(q01, q23)};
      for (int q = 0; q < 4; ++q) {
        _mm256_storeu2_m128i(
            reinterpret_cast<__m128i*>(out.pixel[q + 4] + spans.to[q + 4] + 4 * group),
            reinterpret_cast<__m128i*>(out.pixel[q] + spans.to[q] + 4 * group), w[q]);
      }
      if (group == tableWidthOf<largePage> / 4 - 1 ||
          laneBits(_mm256_cmpgt_epi32(spans.length, _mm256_set1_epi32(4 * group + 4))) == 0)
        break;
    }
  }
}

// The most pixels one batch lists: every lane at tableRows spans of tableWidth.
constexpr int batchPixels = batchLanes * tableRows * tableWidth;

// The pixels of the tabled lanes of one batch after another, the lanes in
// order: drawn in one run when the list is near full or when a face that is
// not tabled is next to be drawn, so that the draw does not branch at the end
// of each face.
struct PixelList {
  // The list is drawn before a batch once it holds more than drawnBeyond
  // pixels; a batch's copies reach at most laneWords + 8 words past its pixels.
  static constexpr std::int32_t drawnBeyond = 2048;
  static constexpr std::int32_t capacity = drawnBeyond + batchPixels + laneWords + 8;
  std::int32_t count = 0;
  alignas(32) std::uint32_t pixel[capacity];
};

// Where a batch's tabled lanes lie in the list: lane l from first[l] up to
// before first[l + 1] (lanes not tabled list nothing).
struct BatchSpans {
  alignas(32) std::int32_t first[batchLanes + 1];
};

// Exclusive sums over the lanes: lane l gets the sum of lanes 0..l-1; lane 7's
// inclusive sum is returned in total.
QUORVANE_AVX2 inline __m256i lanesBefore(__m256i value, std::int32_t& total) {
  // Within each half by shifts, then the low half's total carried into the high half.
  __m256i inclusive = _mm256_add_epi32(value, _mm256_slli_si256(value, 4));
  inclusive = _mm256_add_epi32(inclusive, _mm256_slli_si256(inclusive, 8));
  const __m256i lowTotal = _mm256_permutevar8x32_epi32(inclusive, _mm256_set1_epi32(3));
  inclusive =
      _mm256_add_epi32(inclusive, _mm256_blend_epi32(_mm256_setzero_si256(), lowTotal, 0xF0));
  total = _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(inclusive, _mm256_set1_epi32(7)));
  return _mm256_sub_epi32(inclusive, value);
}

// Appends the lanes' pixels to the list, lane after lane, in blocks of eight
// words, as many for every lane as the longest needs: the words a block
// copies past a lane's pixels are written over by the next lane's blocks, or
// lie past the batch's pixels.
QUORVANE_AVX2 inline void appendLanePixels(const LanePixels& pixels, PixelList& list,
                                           BatchSpans& spans) {
  const __m256i count = _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels.count));
  std::int32_t total = 0;
  _mm256_store_si256(reinterpret_cast<__m256i*>(spans.first),
                     _mm256_add_epi32(lanesBefore(count, total), _mm256_set1_epi32(list.count)));
  spans.first[batchLanes] = list.count + total;
  list.count += total;
  const std::int32_t blocks = (largestLane(count) + 7) / 8;
  const auto copy = [&](int l, std::int32_t b) QUORVANE_AVX2 {
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(list.pixel + spans.first[l] + 8 * b),
        _mm256_load_si256(reinterpret_cast<const __m256i*>(pixels.pixel[l] + 8 * b)));
  };
  // Most lanes hold a few pixels: every lane's first block copied without a loop.
#pragma GCC unroll 8
  for (int l = 0; l < batchLanes; ++l) {
    copy(l, 0);
    for (std::int32_t b = 1; b < blocks; ++b) copy(l, b);
  }
}

// Draws lane l's pixels on a large page (PageRows).
inline void drawLanePixels(const LanePixels& pixels, int l, Target target) {
  const std::uint32_t* const pixel = pixels.pixel[l];
  RGB565* const page = target.page + pixels.base[l];
  for (std::int32_t k = 0; k < pixels.count[l]; ++k)
    page[pixel[k] >> 16] = target.texture[pixel[k] & 0xFFFF];
}

// Draws the list's pixels from first up to before end.
inline void drawListedPixels(const PixelList& list, std::int32_t first, std::int32_t end,
                             Target target) {
#pragma GCC unroll 4
  for (std::int32_t k = first; k < end; ++k)
    target.page[list.pixel[k] >> 16] = target.texture[list.pixel[k] & 0xFFFF];
}

}  // namespace raster
#endif
