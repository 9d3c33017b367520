// The instruction-set paths in the kernel tests: every path for a test a path at a time, and
// one equivalence test run over every vector path against the scalar reference.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/simd_path.h"

// For INSTANTIATE_TEST_SUITE_P: every path, each test instance named after its path.
inline const auto everySimdPath =
    ::testing::Values(SimdPath::scalar, SimdPath::sse2, SimdPath::avx2);
inline std::string simdPathTestName(const ::testing::TestParamInfo<SimdPath>& info) {
  return simdPathName(info.param);
}

// Skips the running test (called from SetUp, its body too) when this build or CPU lacks path.
inline void skipUnlessRuns(SimdPath path) {
  if (!simdPathAvailable(path)) GTEST_SKIP() << simdPathName(path) << " does not run here";
}

// Runs check(path, kernels, reference) for each vector path this build and CPU run that has a
// table of its own (a subsystem without forms for a path gives the scalar table there), with
// the scalar table as reference and the path's name on every failure; skips the test when
// there is no such path here.
template <typename Kernels, typename Check>
void forEachVectorPath(const Kernels& (*kernelsOf)(SimdPath), const Check& check) {
  const Kernels& reference = kernelsOf(SimdPath::scalar);
  bool ran = false;
  for (const SimdPath path : {SimdPath::sse2, SimdPath::avx2}) {
    const Kernels& kernels = kernelsOf(path);
    if (!simdPathAvailable(path) || &kernels == &reference) continue;
    SCOPED_TRACE(simdPathName(path));
    ran = true;
    check(path, kernels, reference);
  }
  if (!ran) GTEST_SKIP() << "no vector path with kernels of its own runs here";
}
