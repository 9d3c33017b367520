// The kernels of the raster, one table per instruction-set path, and the table in force.
#pragma once

#include <cstdint>

#include "base/simd_path.h"
#include "state/mesh.h"

// Every path's kernels draw the same pixels; the scalar ones are the
// reference. drawFaces runs the table of activeSimdPath().
struct RasterKernels {
  // The faces of mesh in the given order, as drawFaces defines them (from the
  // mesh's faces and view vertices; order entries and vertex indices that name
  // nothing are skipped).
  void (*drawFaces)(const Mesh& mesh, const std::int32_t* order, std::int32_t count);
};

// The kernels of a path; a path the CPU lacks (simdPathAvailable) gives the
// scalar ones, as does SSE2, which has no forms of its own here.
const RasterKernels& rasterKernels(SimdPath path);
// The kernels of activeSimdPath(), looked up once.
const RasterKernels& activeRasterKernels();
