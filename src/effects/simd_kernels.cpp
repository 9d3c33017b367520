// The effects' kernel tables, one per instruction-set path, the one chosen for the run, and
// the design functions that run it.
#include "effects/simd_kernels.h"

#include "base/x86_vectors.h"
#include "effects/bump_maps.h"
#include "effects/light_texture.h"

namespace {
constexpr EffectsKernels scalarKernels =
    QUORVANE_KERNEL_TABLE(EffectsKernels, QUORVANE_EFFECTS_KERNELS, effects::scalar);
#if QUORVANE_VECTOR_FORMS
constexpr EffectsKernels sse2Kernels =
    QUORVANE_KERNEL_TABLE(EffectsKernels, QUORVANE_EFFECTS_KERNELS, effects::sse2);
constexpr EffectsKernels avx2Kernels =
    QUORVANE_KERNEL_TABLE(EffectsKernels, QUORVANE_EFFECTS_KERNELS, effects::avx2);
#else
// Only the scalar path exists here (simdPathAvailable says so).
constexpr const EffectsKernels& sse2Kernels = scalarKernels;
constexpr const EffectsKernels& avx2Kernels = scalarKernels;
#endif

const EffectsKernels& activeKernels() { return activeEffectsKernels(); }
}  // namespace

const EffectsKernels& effectsKernels(SimdPath path) {
  return kernelsOfPath(path, scalarKernels, sse2Kernels, avx2Kernels);
}

const EffectsKernels& activeEffectsKernels() {
  static const EffectsKernels& kernels = effectsKernels(activeSimdPath());
  return kernels;
}

QUORVANE_EFFECTS_KERNELS(QUORVANE_KERNEL_GLUE, QUORVANE_KERNEL_NONE)
