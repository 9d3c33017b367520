// The BlendTables: one field brightened with saturation, the others kept, for every pixel.
#include "effects/blend_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/simd_path.h"
#include "effects/simd_kernels.h"
#include "support/effects_fixture.h"
#include "support/simd_paths.h"

namespace {

// Checks the three lookup tables that brighten one field of a 5-6-5 pixel and saturate it at the
// field's maximum. The fixture tests read the tables prepared once for their suite, first at
// hand-worked entries and then at the two identities, full white and zero intensity. The
// parameterised suite instead rebuilds the same shared tables on each SIMD path and compares every
// entry with plain channel arithmetic.
class BlendTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureBlendTables(); }
};

// Each pixel value owns 32 consecutive entries, so k must stay below 32 or the lookup lands in the
// next pixel's run. The last index is 65535 * 32 + 31 = 2097151.
RGB565 entry(const RGB565* table, unsigned p, unsigned k) { return table[p * 32 + k]; }

TEST_F(BlendTables, KnownEntries) {
  struct Case {
    const RGB565* table;
    RGB565 p;
    unsigned k;
    RGB565 expected;
  } const cases[] = {
      {redBlend, 0x0000, 31, 0xF800},    {greenBlend, 0x0000, 31, 0x07C0},  // green 62
      {blueBlend, 0x0000, 31, 0x001F},   {redBlend, 20 << 11, 31, 0xF800},  // 20 + 31 saturates
      {greenBlend, 40 << 5, 31, 0x07E0},  // 40 + 62 saturates at 63
      {greenBlend, 1 << 5, 31, 0x07E0},  {greenBlend, 1 << 5, 1, 3 << 5},
      {redBlend, 0x8000, 1, 0x8800},  // bit 15 set: entry 0x8000 * 32 + 1
      {blueBlend, 0x8000, 5, 0x8005},    {redBlend, 0x1234, 3, 0x2A34},
      {greenBlend, 0x1234, 3, 0x12F4},   {blueBlend, 0x1234, 3, 0x1237},
      {redBlend, 0xF800, 31, 0xF800},    {blueBlend, 0x001E, 2, 0x001F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entry(c.table, c.p, c.k), c.expected) << std::hex << c.p << " k " << std::dec << c.k;
  }
}

TEST_F(BlendTables, WhiteStaysWhiteAndZeroIntensityKeepsThePixel) {
  for (const RGB565* table : {redBlend, greenBlend, blueBlend}) {
    for (unsigned k = 0; k < 32; ++k) ASSERT_EQ(entry(table, 0xFFFF, k), 0xFFFF) << k;
    for (unsigned p = 0; p < 65536; ++p) ASSERT_EQ(entry(table, p, 0), p);
  }
}

// Every entry of the three tables, from the channel values, as each path builds them.
class BlendTableKernels : public ::testing::TestWithParam<SimdPath> {};

TEST_P(BlendTableKernels, EveryEntrySaturatesOneChannel) {
  skipUnlessRuns(GetParam());
  effectsKernels(GetParam())
      .buildBlendTables();  // the same tables on every path: nothing to restore
  for (unsigned p = 0; p < 65536; ++p) {
    const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    for (unsigned k = 0; k < 32; ++k) {
      // Green has six bits against five for red and blue, so its step is 2 * k.
      const unsigned red = std::min(r + k, 31u), green = std::min(g + 2 * k, 63u);
      const unsigned blue = std::min(b + k, 31u);
      ASSERT_EQ(entry(redBlend, p, k), (red << 11) | (g << 5) | b) << p << " " << k;
      ASSERT_EQ(entry(greenBlend, p, k), (r << 11) | (green << 5) | b) << p << " " << k;
      ASSERT_EQ(entry(blueBlend, p, k), (r << 11) | (g << 5) | blue) << p << " " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Simd, BlendTableKernels, everySimdPath, simdPathTestName);

}  // namespace
