// The raster's kernel tables, one per instruction-set path, and the one chosen for the run.
#include "raster/simd_kernels.h"

#include "base/x86_vectors.h"

namespace {
constexpr RasterKernels scalarKernels =
    QUORVANE_KERNEL_TABLE(RasterKernels, QUORVANE_RASTER_KERNELS, raster::scalar);
#if QUORVANE_VECTOR_FORMS
constexpr RasterKernels avx2Kernels =
    QUORVANE_KERNEL_TABLE(RasterKernels, QUORVANE_RASTER_KERNELS, raster::avx2);
#else
// Only the scalar path exists here (simdPathAvailable says so).
constexpr const RasterKernels& avx2Kernels = scalarKernels;
#endif
}  // namespace

const RasterKernels& rasterKernels(SimdPath path) {
  return kernelsOfPath(path, scalarKernels, scalarKernels, avx2Kernels);
}

const RasterKernels& activeRasterKernels() {
  static const RasterKernels& kernels = rasterKernels(activeSimdPath());
  return kernels;
}
