// drawFaces in row bands: the faces' rows and work found together, then each band drawn.
#include "raster/face_bands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/weighted_bands.h"
#include "base/worker_pool.h"
#include "raster/face_loop.h"
#include "raster/simd_kernels.h"
#include "state/screen_size.h"

static_assert(maxDrawThreads <= maxWorkerParts);

namespace {
// Which rows a face can draw. A face drawn from its plan draws rows top .. bottom - 1 of
// its corners' whole rows. A clipped face draws the rows of its clipped corners, and
// clipping keeps every corner's y between the face's lowest and highest (a crossing's y is
// the margin, or interpolated between the two ends of its edge, and rounding to float keeps
// it there), so each stage keeps the corners' rows rising and then falling once round the
// polygon and the walk ends on its lowest corner's row. One row to spare each way covers
// both; a face listed in a band it does not reach draws nothing there.

// y rounded down and held to [-1, height]: from 0 up truncation rounds down, and any y
// below 0 (or NaN, which fails the comparison) is held to -1.
inline std::int32_t rowOf(float y, std::int32_t height) {
  return y >= 0.0f ? static_cast<std::int32_t>(std::min(y, static_cast<float>(height))) : -1;
}

// Each face's rows, by face index.
std::vector<raster::FaceRows> faceReach;
// Each part's share of the per-row work, as differences (row r's work is the sum of
// [0 .. r]); height + 1 entries.
std::array<std::vector<std::int64_t>, maxDrawThreads> workSteps;
std::vector<std::uint32_t> rowWork;
// The faces each band draws, in the order given; band k's list is made and read on its
// thread alone. Grown as needed, then reused.
std::array<std::vector<std::int32_t>, maxDrawThreads> bandFaces;

// A face's drawing work per row, as an estimate for cutting the bands: a span's set-up,
// counted as 16 pixels, and half the columns the face's corners spread over.
std::int32_t workPerRow(float a, float b, float c, std::int32_t width) {
  const auto column = [width](float x) { return rowOf(x, width); };
  const std::int32_t ca = column(a), cb = column(b), cc = column(c);
  return 16 + (std::max({ca, cb, cc}) - std::min({ca, cb, cc})) / 2;
}

// For the faces [first, end) of the mesh, by index (so the faces and mostly their corners
// are read in the order they are stored): their rows into faceReach and their work into
// steps.
void measureFaces(const Mesh& mesh, std::size_t first, std::size_t end,
                  std::vector<std::int64_t>& steps) {
  const MeshFace* const faces = mesh.faces.data();
  const MeshVertex* const views = mesh.viewVertices.data();
  const std::size_t vertexCount = mesh.viewVertices.size();
  const std::int32_t width = screenSize.width, height = screenSize.height;
  std::fill(steps.begin(), steps.end(), 0);
  for (std::size_t f = first; f < end; ++f) {
    raster::FaceRows& rows = faceReach[f];
    rows = {1, 0};  // corners that name nothing: the face loop skips the face too
    const std::int32_t* vertex = faces[f].vertexIndex;
    const std::size_t a = static_cast<std::uint32_t>(vertex[0]),
                      b = static_cast<std::uint32_t>(vertex[1]),
                      c = static_cast<std::uint32_t>(vertex[2]);
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    rows = raster::faceRows(views[a].screenY, views[b].screenY, views[c].screenY, height);
    const std::int32_t work =
        workPerRow(views[a].screenX, views[b].screenX, views[c].screenX, width);
    steps[static_cast<std::size_t>(std::clamp<std::int32_t>(rows.top, 0, height))] += work;
    steps[static_cast<std::size_t>(std::clamp<std::int32_t>(rows.bottom + 1, 0, height))] -= work;
  }
}

// The order's faces that may reach band, in order, into picked.
void pickBandFaces(const std::int32_t* order, std::int32_t count, std::size_t faceCount,
                   const raster::RowBand& band, std::vector<std::int32_t>& picked) {
  picked.resize(static_cast<std::size_t>(count));
  std::int32_t* const out = picked.data();
  const raster::FaceRows* const reach = faceReach.data();
  std::size_t kept = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // An entry that names no face is skipped by the face loop too.
    const std::size_t face = static_cast<std::uint32_t>(order[i]);
    if (face >= faceCount) continue;
    const raster::FaceRows rows = reach[face];
    out[kept] = order[i];
    kept += static_cast<std::size_t>((rows.top < band.end) & (rows.bottom >= band.top) &
                                     (rows.top <= rows.bottom));
  }
  picked.resize(kept);
}
}  // namespace

raster::FaceRows raster::faceRows(float a, float b, float c, std::int32_t height) {
  const std::int32_t ra = rowOf(a, height), rb = rowOf(b, height), rc = rowOf(c, height);
  return {static_cast<std::int16_t>(std::min({ra, rb, rc}) - 1),
          static_cast<std::int16_t>(std::max({ra, rb, rc}) + 1)};
}

void raster::drawFacesInBands(const Mesh& mesh, const std::int32_t* order, std::int32_t count,
                              int bands) {
  const std::int32_t height = screenSize.height;
  const std::size_t vertexCount = mesh.viewVertices.size();
  const RasterKernels& kernels = activeRasterKernels();
  // A vector loop hands a mesh past its lane indices to the scalar loop, whose prepared
  // corners are shared by the bands: such a mesh is drawn here as the scalar loop draws.
  const bool vectorFaces = kernels.drawFaces != &scalar::drawFaces && fitsLaneIndices(mesh);
  sizeInsideCorners(mesh);
  const std::size_t faceCount = mesh.faces.size();
  if (faceReach.size() < faceCount) faceReach.resize(faceCount);
  for (int k = 0; k < bands; ++k)
    workSteps[static_cast<std::size_t>(k)].resize(static_cast<std::size_t>(height) + 1);

  // Each part measures a slice of the faces and, for the scalar loop, converts a slice of
  // the vertices.
  runInParts(bands, [&](int k) {
    const auto slice = [&](std::size_t total, int part) {
      return total * static_cast<std::size_t>(part) / static_cast<std::size_t>(bands);
    };
    if (!vectorFaces)
      prepareInsideCornerSlice(mesh, slice(vertexCount, k), slice(vertexCount, k + 1));
    measureFaces(mesh, slice(faceCount, k), slice(faceCount, k + 1),
                 workSteps[static_cast<std::size_t>(k)]);
  });

  // The bands cut where the work splits evenly.
  rowWork.resize(static_cast<std::size_t>(height));
  std::int64_t running = 0;
  for (std::int32_t r = 0; r < height; ++r) {
    for (int k = 0; k < bands; ++k)
      running += workSteps[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
    rowWork[static_cast<std::size_t>(r)] =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(running, 0, UINT32_MAX));
  }
  int tops[maxDrawThreads + 1];
  splitRowsByWeight(rowWork.data(), height, bands, tops);

  runInParts(bands, [&](int k) {
    const RowBand band{tops[k], tops[k + 1]};
    std::vector<std::int32_t>& picked = bandFaces[static_cast<std::size_t>(k)];
    pickBandFaces(order, count, faceCount, band, picked);
    rowBand = band;
    // The scalar loop draws from the corners prepared above; a vector loop prepares its own.
    if (vectorFaces) {
      kernels.drawFaces(mesh, picked.data(), static_cast<std::int32_t>(picked.size()));
    } else {
      drawPreparedFaces(mesh, picked.data(), static_cast<std::int32_t>(picked.size()));
    }
    rowBand = {};
  });
}
