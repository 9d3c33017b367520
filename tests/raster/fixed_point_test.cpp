// Exact division by reciprocal multiplication: both product forms against the true quotient.
#include "raster/fixed_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {
using raster::divide;
using raster::divideSmall;
using raster::reciprocalQuotientHalves;
using raster::reciprocalQuotientWide;
using raster::smallDivisorLimit;
using raster::smallReciprocals;

// The quotient changes at the multiples of d, so the magnitudes either side of them,
// from the smallest to the largest (2^31, the magnitude of INT32_MIN), are where an
// inexact reciprocal would first show.
TEST(FixedPoint, ReciprocalQuotientsAreExactAtEveryStepOfEveryDivisor) {
  constexpr std::uint64_t top = std::uint64_t{1} << 31;
  for (std::uint32_t d = 1; d <= smallDivisorLimit; ++d) {
    const std::uint64_t m = smallReciprocals[d];
    // True when both forms give magnitude / d; the first mismatch ends the test.
    const auto exact = [&](std::uint64_t magnitude) {
      if (magnitude > top) return true;
      const auto n = static_cast<std::uint32_t>(magnitude);
      const auto expected = static_cast<std::uint32_t>(magnitude / d);
      EXPECT_EQ(reciprocalQuotientWide(m, n), expected) << n << " / " << d;
      EXPECT_EQ(reciprocalQuotientHalves(m, n), expected) << n << " / " << d;
      return reciprocalQuotientWide(m, n) == expected && reciprocalQuotientHalves(m, n) == expected;
    };
    for (std::uint64_t k = 0; k <= top / d + 1; k += 1 + k / 1024) {
      if (!exact(k * d) || !exact(k * d + d - 1) || (k > 0 && !exact(k * d - 1))) return;
    }
    if (!exact(top) || !exact(top - 1)) return;
  }
}

TEST(FixedPoint, DivideSmallTruncatesTowardZeroAsDivideDoes) {
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  const std::int32_t numerators[] = {0,    1,     -1,     7,    -7,    319,
                                     -320, 65535, -65536, most, least, least + 1};
  for (std::int32_t d = -smallDivisorLimit; d <= smallDivisorLimit; ++d) {
    if (d == 0) continue;
    for (const std::int32_t n : numerators)
      EXPECT_EQ(divideSmall(n, d), divide(n, d)) << n << " / " << d;
  }
  EXPECT_EQ(divideSmall(least, -1), least);  // the one quotient that wraps
  EXPECT_EQ(divideSmall(12345, 0), 0);
}
}  // namespace
