// The QUORVANE_SIMD setting: the path it asks for, and falling back on a CPU that lacks it.
#include "base/simd_path.h"

#include <gtest/gtest.h>

namespace {

TEST(SimdPath, SettingPicksAnAvailablePath) {
  const SimdPath best = bestSimdPath();
  const SimdPath sse2OrLess = simdPathAvailable(SimdPath::sse2) ? SimdPath::sse2 : SimdPath::scalar;
  const SimdPath avx2OrLess = simdPathAvailable(SimdPath::avx2) ? SimdPath::avx2 : sse2OrLess;
  struct Case {
    const char* setting;
    SimdPath expected;
  } const cases[] = {
      {nullptr, best},      {"", best},           {"scalar", SimdPath::scalar},
      {"sse2", sse2OrLess}, {"avx2", avx2OrLess}, {"AVX2", best},
      {"neon", best},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(simdPathFromSetting(c.setting), c.expected) << (c.setting ? c.setting : "(unset)");
  }
  EXPECT_TRUE(simdPathAvailable(SimdPath::scalar));
  EXPECT_TRUE(simdPathAvailable(activeSimdPath()));
}

}  // namespace
