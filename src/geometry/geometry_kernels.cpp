// The geometry's kernel tables, one per instruction-set path, and the one chosen for the run.
#include "geometry/geometry_kernels.h"

#include "base/x86_vectors.h"
#include "geometry/path_kernels.h"

namespace {
namespace scalar = geometry::scalar;
constexpr GeometryKernels scalarKernels{scalar::rotateVertices, scalar::transformVertices,
                                        scalar::faceKeys, scalar::depthKeys};

#if QUORVANE_VECTOR_FORMS
namespace avx2 = geometry::avx2;
constexpr GeometryKernels avx2Kernels{avx2::rotateVertices, avx2::transformVertices, avx2::faceKeys,
                                      avx2::depthKeys};
#else
// Only the scalar path exists here (simdPathAvailable says so).
constexpr const GeometryKernels& avx2Kernels = scalarKernels;
#endif
}  // namespace

const GeometryKernels& geometryKernels(SimdPath path) {
  return kernelsOfPath(path, scalarKernels, scalarKernels, avx2Kernels);
}

const GeometryKernels& activeGeometryKernels() {
  static const GeometryKernels& kernels = geometryKernels(activeSimdPath());
  return kernels;
}
