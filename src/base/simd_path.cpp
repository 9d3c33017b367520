// Choice of the instruction-set path: CPU support, the QUORVANE_SIMD setting, read once.
#include "base/simd_path.h"

#include <cstdlib>
#include <cstring>

bool simdPathAvailable(SimdPath path) {
  switch (path) {
#if defined(__x86_64__)
    case SimdPath::scalar:
    case SimdPath::sse2:  // part of the x86-64 baseline
      return true;
    case SimdPath::avx2:
      __builtin_cpu_init();  // harmless when done already; needed before static constructors ran
      return __builtin_cpu_supports("avx2");  // also checks that the OS saves the AVX state
#elif defined(__wasm_simd128__)
    // The page's SIMD128 build, where every browser that loads it runs both vector
    // forms: the SSE2 ones as WebAssembly vectors, the AVX2 ones on pairs of them.
    case SimdPath::scalar:
    case SimdPath::sse2:
    case SimdPath::avx2:
      return true;
#else
    case SimdPath::scalar:
      return true;
    case SimdPath::sse2:
    case SimdPath::avx2:
      return false;
#endif
  }
  return false;
}

SimdPath bestSimdPath() {
  if (simdPathAvailable(SimdPath::avx2)) return SimdPath::avx2;
  if (simdPathAvailable(SimdPath::sse2)) return SimdPath::sse2;
  return SimdPath::scalar;
}

SimdPath simdPathFromSetting(const char* setting) {
  if (setting == nullptr) return bestSimdPath();
  SimdPath wanted;
  if (std::strcmp(setting, "scalar") == 0) {
    wanted = SimdPath::scalar;
  } else if (std::strcmp(setting, "sse2") == 0) {
    wanted = SimdPath::sse2;
  } else if (std::strcmp(setting, "avx2") == 0) {
    wanted = SimdPath::avx2;
  } else {
    return bestSimdPath();
  }
  if (wanted == SimdPath::avx2 && !simdPathAvailable(wanted)) wanted = SimdPath::sse2;
  if (wanted == SimdPath::sse2 && !simdPathAvailable(wanted)) wanted = SimdPath::scalar;
  return wanted;
}

bool simdSettingKnown(const char* setting) {
  return setting == nullptr || *setting == '\0' || std::strcmp(setting, "scalar") == 0 ||
         std::strcmp(setting, "sse2") == 0 || std::strcmp(setting, "avx2") == 0;
}

SimdPath activeSimdPath() {
  static const SimdPath path = simdPathFromSetting(std::getenv("QUORVANE_SIMD"));
  return path;
}

const char* simdPathName(SimdPath path) {
  switch (path) {
    case SimdPath::scalar:
      return "scalar";
    case SimdPath::sse2:
      return "sse2";
    case SimdPath::avx2:
      return "avx2";
  }
  return "scalar";
}
