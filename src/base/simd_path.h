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
// The path in force: QUORVANE_SIMD read once, at the first call.
SimdPath activeSimdPath();
// "scalar", "sse2" or "avx2".
const char* simdPathName(SimdPath path);
