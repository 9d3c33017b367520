// The raster's kernels, listed once: their declarations for each instruction-set path, the
// table type, the table of a path and the table in force.
#pragma once

#include <cstdint>

#include "base/simd_kernels.h"
#include "base/simd_path.h"
#include "state/mesh.h"

// Every path's kernels draw the same pixels; the scalar one is the reference (face_loop.cpp;
// beside it face_loop_avx2.cpp, x86-64 only, run where the CPU has AVX2). drawFaces runs the
// table of activeSimdPath():
// - drawFaces: the faces of mesh in the given order, as drawFaces defines them (from the
//   mesh's faces and view vertices; order entries and vertex indices that name nothing are
//   skipped), at screenSize, into the rows of the calling thread's raster::rowBand only.
#define QUORVANE_RASTER_KERNELS(DESIGN, INNER) \
  INNER(void, drawFaces, (const Mesh& mesh, const std::int32_t* order, std::int32_t count))

QUORVANE_DECLARE_KERNELS(QUORVANE_RASTER_KERNELS, raster::scalar)
QUORVANE_DECLARE_KERNELS(QUORVANE_RASTER_KERNELS, raster::avx2)

struct RasterKernels {
  QUORVANE_RASTER_KERNELS(QUORVANE_KERNEL_POINTER, QUORVANE_KERNEL_POINTER)
};

// The kernels of a path; a path the CPU lacks (simdPathAvailable) gives the
// scalar ones, as does SSE2, which has no forms of its own here.
const RasterKernels& rasterKernels(SimdPath path);
// The kernels of activeSimdPath(), looked up once.
const RasterKernels& activeRasterKernels();
