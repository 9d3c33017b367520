// clearPixels on every path: exactly the run asked for is black, at any start and length.
#include "effects/page_clear.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "effects/simd_kernels.h"
#include "support/simd_paths.h"

namespace {
class PageClear : public ::testing::TestWithParam<SimdPath> {
 protected:
  void SetUp() override { skipUnlessRuns(GetParam()); }
};

TEST_P(PageClear, ZeroesTheRunAndNothingBesideIt) {
  const EffectsKernels& kernels = effectsKernels(GetParam());
  constexpr std::size_t guard = 40;
  // Lengths about the vector forms' steps (32 and 64 pixels) and a whole page of each size,
  // from starts that leave every alignment within a step.
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{32},
                                  std::size_t{33}, std::size_t{63}, std::size_t{64},
                                  std::size_t{65}, std::size_t{64000}, std::size_t{256000 + 17}}) {
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      std::vector<RGB565> page(guard + start + count + guard, 0xA5C3);
      kernels.clearPixels(page.data() + guard + start, count);
      for (std::size_t i = 0; i < page.size(); ++i) {
        const bool inside = i >= guard + start && i < guard + start + count;
        ASSERT_EQ(page[i], inside ? 0 : 0xA5C3)
            << "pixel " << i << " of a clear of " << count << " from " << start;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Simd, PageClear, everySimdPath, simdPathTestName);
}  // namespace
