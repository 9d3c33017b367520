// The instruction-set path (scalar, SSE2, AVX2): chosen once, overridable by QUORVANE_SIMD.
#pragma once

enum class SimdPath { scalar, sse2, avx2 };

// Whether this build and this CPU can run the path (scalar always can).
bool simdPathAvailable(SimdPath path);
// The widest available path.
SimdPath bestSimdPath();
// The path a QUORVANE_SIMD value asks for: "scalar", "sse2" or "avx2"; a path this
// CPU lacks falls back to the widest one it has below it; no value or any other
// text gives the widest available path.
SimdPath simdPathFromSetting(const char* setting);
// Whether setting is a value QUORVANE_SIMD takes: unset, empty, or a path's name.
bool simdSettingKnown(const char* setting);
// The path in force: QUORVANE_SIMD read once, at the first call.
SimdPath activeSimdPath();
// "scalar", "sse2" or "avx2".
const char* simdPathName(SimdPath path);

// The kernel table that runs path, out of a subsystem's three (one per path):
// a path this build or CPU lacks gets the scalar table. A subsystem without
// a form for some path passes its scalar table in that place.
template <typename Kernels>
const Kernels& kernelsOfPath(SimdPath path, const Kernels& scalar, const Kernels& sse2,
                             const Kernels& avx2) {
  if (!simdPathAvailable(path)) return scalar;
  switch (path) {
    case SimdPath::scalar:
      return scalar;
    case SimdPath::sse2:
      return sse2;
    case SimdPath::avx2:
      return avx2;
  }
  return scalar;
}
