// The geometry's kernel tables, one per instruction-set path, and the one chosen for the run.
#include "geometry/simd_kernels.h"

#include "base/x86_vectors.h"

namespace {
constexpr GeometryKernels scalarKernels =
    QUORVANE_KERNEL_TABLE(GeometryKernels, QUORVANE_GEOMETRY_KERNELS, geometry::scalar);
#if QUORVANE_VECTOR_FORMS
constexpr GeometryKernels sse2Kernels =
    QUORVANE_KERNEL_TABLE(GeometryKernels, QUORVANE_GEOMETRY_KERNELS, geometry::sse2);
constexpr GeometryKernels avx2Kernels =
    QUORVANE_KERNEL_TABLE(GeometryKernels, QUORVANE_GEOMETRY_KERNELS, geometry::avx2);
#else
// Only the scalar path exists here (simdPathAvailable says so).
constexpr const GeometryKernels& sse2Kernels = scalarKernels;
constexpr const GeometryKernels& avx2Kernels = scalarKernels;
#endif
}  // namespace

const GeometryKernels& geometryKernels(SimdPath path) {
  return kernelsOfPath(path, scalarKernels, sse2Kernels, avx2Kernels);
}

const GeometryKernels& activeGeometryKernels() {
  static const GeometryKernels& kernels = geometryKernels(activeSimdPath());
  return kernels;
}
