// The effects' kernel tables, one per instruction-set path, and the one chosen for the run.
#include "effects/effects_kernels.h"

#include "base/x86_vectors.h"
#include "effects/path_kernels.h"

namespace {
namespace scalar = effects::scalar;
// Gathers the same eight kernels for each path into a constant table and hands one out by
// reference, so callers reach a kernel through a pointer and never test the path themselves. The
// initializers are positional and must follow the field order of EffectsKernels: setBlueLight,
// addGreenLight and addRedLight share a signature, so two of them swapped would still compile and
// light the wrong channel.
constexpr EffectsKernels scalarKernels{scalar::composeLightTexture3, scalar::composeLightTexture2,
                                       scalar::setBlueLight,         scalar::addGreenLight,
                                       scalar::addRedLight,          scalar::deriveSlopeMaps,
                                       scalar::addBumpFrame,         scalar::buildBlendTables};

#if QUORVANE_VECTOR_FORMS
namespace sse2 = effects::sse2;
constexpr EffectsKernels sse2Kernels{sse2::composeLightTexture3, sse2::composeLightTexture2,
                                     sse2::setBlueLight,         sse2::addGreenLight,
                                     sse2::addRedLight,          sse2::deriveSlopeMaps,
                                     sse2::addBumpFrame,         sse2::buildBlendTables};
namespace avx2 = effects::avx2;
constexpr EffectsKernels avx2Kernels{avx2::composeLightTexture3, avx2::composeLightTexture2,
                                     avx2::setBlueLight,         avx2::addGreenLight,
                                     avx2::addRedLight,          avx2::deriveSlopeMaps,
                                     avx2::addBumpFrame,         avx2::buildBlendTables};
#else
// Only the scalar path exists here (simdPathAvailable says so).
constexpr const EffectsKernels& sse2Kernels = scalarKernels;
// Binding both names to the scalar table lets effectsKernels pass the same three arguments in
// either build.
constexpr const EffectsKernels& avx2Kernels = scalarKernels;
#endif
}  // namespace

const EffectsKernels& effectsKernels(SimdPath path) {
  return kernelsOfPath(path, scalarKernels, sse2Kernels, avx2Kernels);
}

// The static reference is bound on the first call, so the path chosen then holds for the rest of
// the run.
const EffectsKernels& activeEffectsKernels() {
  static const EffectsKernels& kernels = effectsKernels(activeSimdPath());
  return kernels;
}
