// The face loop on AVX2: vertices prepared, faces planned and short rows drawn eight at a time.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/x86_vectors.h"
#include "raster/face_clipper.h"
#include "raster/face_loop.h"
#include "raster/simd_kernels.h"
#include "raster/triangle_plan.h"
#include "raster/triangle_plan_avx2.h"
#include "raster/triangle_spans.h"
#include "raster/triangle_spans_avx2.h"
#include "state/back_buffer.h"
#include "state/light_texture.h"
#include "state/screen_size.h"

#if QUORVANE_VECTOR_FORMS
namespace raster {
namespace {
// A prepared corner's y word says what kind of corner it is: a whole row
// 1..height - 2 for a corner with both InsideCornerFlags, or one of these. The least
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
QUORVANE_AVX2 void prepareCorners(const MeshVertex* views, std::size_t count,
                                  FixedCorner* corners) {
  const __m256 right = _mm256_set1_ps(screenSize.rightMargin());
  const __m256 bottom = _mm256_set1_ps(screenSize.bottomMargin());
  const __m256 scale = _mm256_set1_ps(65536.0f);
  const __m256 low = _mm256_set1_ps(-2147483648.0f), high = _mm256_set1_ps(2147483648.0f);
  std::size_t i = 0;
  for (; i + batchLanes <= count; i += batchLanes) {
    // Register k holds vertex i + k in its low half and i + k + 4 in its high half.
    __m256 r[4];
    for (std::size_t k = 0; k < 4; ++k)
      r[k] = _mm256_loadu2_m128(&views[i + k + 4].u, &views[i + k].u);
    const __m256 uv01 = _mm256_unpacklo_ps(r[0], r[1]), uv23 = _mm256_unpacklo_ps(r[2], r[3]);
    const __m256 xy01 = _mm256_unpackhi_ps(r[0], r[1]), xy23 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 u = _mm256_shuffle_ps(uv01, uv23, 0x44), v = _mm256_shuffle_ps(uv01, uv23, 0xEE);
    const __m256 x = _mm256_shuffle_ps(xy01, xy23, 0x44), y = _mm256_shuffle_ps(xy01, xy23, 0xEE);

    // Ordered comparisons: NaN fails every one, as in prepareInsideCorner.
    const __m256 inside =
        _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(x, _mm256_set1_ps(leftMargin), _CMP_GT_OQ),
                                    _mm256_cmp_ps(x, right, _CMP_LT_OQ)),
                      _mm256_and_ps(_mm256_cmp_ps(y, _mm256_set1_ps(topMargin), _CMP_GT_OQ),
                                    _mm256_cmp_ps(y, bottom, _CMP_LT_OQ)));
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
    for (std::size_t k = 0; k < 4; ++k) {
      _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(&corners[i + k + 4]),
                           reinterpret_cast<__m128i*>(&corners[i + k]), c[k]);
    }
  }
  for (; i < count; ++i) {
    const std::uint8_t flags = prepareInsideCorner(views[i], corners[i]);
    corners[i].y = cornerKind(flags, corners[i].y);
  }
}

// The pixels of a frame's tabled faces on their way to the page: each
// batch's lists lane by lane (every word set, so that a copy past a lane's
// pixels reads set words), then the one list that is drawn.
struct ListedPixels {
  LanePixels lanes;
  PixelList list;

  void drawAll(Target target) {
    drawListedPixels(list, 0, list.count, target);
    list.count = 0;
  }
};
thread_local ListedPixels listedPixels;

// Draws the fast lanes of a planned batch (bit l of fastLanes for lane l), in
// lane order; a lane in throughClipper instead goes through clip(l). Narrow
// lanes within tableRows rows are listed, and the list is drawn before
// anything else is: when every fast lane is tabled and none is clipped the
// batch draws nothing yet.
template <bool largePage, typename Clip>
QUORVANE_AVX2 inline void drawBatch(const PlanLanes& lanes, __m256i fastMask, __m256i narrow,
                                    unsigned fastLanes, unsigned throughClipper, Target target,
                                    const PageRows& page, ListedPixels& listed, Clip clip) {
  LanePixels& pixels = listed.lanes;
  tabulateSpans<largePage>(lanes, fastMask, narrow, page, pixels);
  if constexpr (largePage) {
    // A large page: each lane drawn from its own list, in order.
    alignas(32) TrianglePlans plans;
    storePlans(lanes, plans);
    for (int l = 0; l < batchLanes; ++l) {
      if (pixels.lanes >> l & 1u) {
        drawLanePixels(pixels, l, target);
      } else if (fastLanes >> l & 1u) {
        const TrianglePlan plan = planOfLane(plans, l);
        if (plan.rows > 0) walkPlannedRows(plan, target.page, target.texture);
      } else if (throughClipper >> l & 1u) {
        clip(l);
      }
    }
    return;
  }
  if (listed.list.count > PixelList::drawnBeyond) listed.drawAll(target);
  BatchSpans spans;
  appendLanePixels(pixels, listed.list, spans);
  if (pixels.lanes == fastLanes && throughClipper == 0) return;
  // The batches before this one, then its lanes in order.
  const PixelList& list = listed.list;
  drawListedPixels(list, 0, spans.first[0], target);
  alignas(32) TrianglePlans plans;
  storePlans(lanes, plans);
  for (int l = 0; l < batchLanes; ++l) {
    if (pixels.lanes >> l & 1u) {
      drawListedPixels(list, spans.first[l], spans.first[l + 1], target);
    } else if (fastLanes >> l & 1u) {
      const TrianglePlan plan = planOfLane(plans, l);
      if (plan.rows > 0) walkPlannedRows(plan, target.page, target.texture);
    } else if (throughClipper >> l & 1u) {
      clip(l);
    }
  }
  listed.list.count = 0;
}

// 0 <= value < limit lane by lane, for limit <= 2^31 - 1.
QUORVANE_AVX2 inline __m256i indexBelow(__m256i value, __m256i limit) {
  return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), value),
                             _mm256_cmpgt_epi32(limit, value));
}

// The vertex indices of a batch's faces, 0 in lanes that are not valid.
struct BatchIndices {
  __m256i vertex[3];
  __m256i valid;  // all ones for a face that exists and names vertices that exist
};

// Every view vertex prepared once per frame, by each thread that draws a band;
// grown to the largest vertex count seen.
thread_local std::vector<FixedCorner> preparedCorners;
}  // namespace
}  // namespace raster

QUORVANE_AVX2 void raster::avx2::drawFaces(const Mesh& mesh, const std::int32_t* order,
                                           std::int32_t count) {
  const MeshFace* const faces = mesh.faces.data();
  const std::size_t faceCount = mesh.faces.size();
  const MeshVertex* const views = mesh.viewVertices.data();
  const std::size_t vertexCount = mesh.viewVertices.size();
  if (!fitsLaneIndices(mesh)) {
    scalar::drawFaces(mesh, order, count);
    return;
  }
  if (faceCount == 0 || vertexCount == 0) return;  // no face can be drawn
  std::vector<FixedCorner>& prepared = preparedCorners;
  if (prepared.size() < vertexCount) prepared.resize(vertexCount);
  FixedCorner* const corners = prepared.data();
  prepareCorners(views, vertexCount, corners);

  FaceScratch scratch;
  const Target target{backBuffer, lightTexture};
  ListedPixels& listed = listedPixels;
  listed.list.count = 0;
  const PageRows page{screenSize.width, rowBand};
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
  // Page indices fit the lists' 16 bits on a page of at most 65,536 pixels (PageRows).
  const auto drawBatches = [&](auto large) QUORVANE_AVX2 {
    constexpr bool largePage = decltype(large)::value;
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
      // The whole pixels between the leftmost and rightmost corners' whole x.
      const __m256i left = _mm256_min_epi32(_mm256_min_epi32(c[0].x, c[1].x), c[2].x);
      const __m256i right = _mm256_max_epi32(_mm256_max_epi32(c[0].x, c[1].x), c[2].x);
      const __m256i narrow = _mm256_cmpgt_epi32(
          _mm256_set1_epi32(tableWidthOf<largePage> + 1),
          _mm256_sub_epi32(_mm256_srli_epi32(right, 16), _mm256_srli_epi32(left, 16)));
      drawBatch<largePage>(
          planLanes(c), fastMask, narrow, fast, clipped, target, page, listed,
          [&](int l) QUORVANE_AVX2 {
            alignas(32) std::int32_t vertex[3][batchLanes];
            for (int k = 0; k < 3; ++k)
              _mm256_store_si256(reinterpret_cast<__m256i*>(vertex[k]), batch.vertex[k]);
            const std::size_t corner[3] = {static_cast<std::uint32_t>(vertex[0][l]),
                                           static_cast<std::uint32_t>(vertex[1][l]),
                                           static_cast<std::uint32_t>(vertex[2][l])};
            drawFaceThroughClipper(views, corner, scratch);
          });
    }
  };
  if (screenSize.pixels() > 65536) {
    drawBatches(std::true_type{});
  } else {
    drawBatches(std::false_type{});
  }
  listed.drawAll(target);
}
#endif
