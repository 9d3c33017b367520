// The LightMap cone, slope derivation and the bump animation over the base relief.
#include "effects/bump_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "base/simd_path.h"
#include "effects/compose_lights.h"
#include "effects/simd_kernels.h"
#include "support/effects_fixture.h"
#include "support/simd_paths.h"

namespace {

using BumpMaps = EffectsFixture;

// Row comes first: entries are stored row after row, mapSize to a row.
std::uint8_t light(int row, int column) { return lightMap[row * mapSize + column]; }

// Slope derivation and the bump frame sum on one instruction-set path.
class BumpMapKernels : public EffectsFixture, public ::testing::WithParamInterface<SimdPath> {
 protected:
  void SetUp() override {
    skipUnlessRuns(GetParam());
    EffectsFixture::SetUp();
  }
  const EffectsKernels& kernels() const { return effectsKernels(GetParam()); }
  void derive(const std::uint8_t* heights) { kernels().deriveSlopeMaps(heights); }
};

// Both slope maps against their definition, the ring left at 0.
void expectSlopesOf(const std::vector<std::uint8_t>& heights) {
  for (int i = 0; i < mapSize; ++i) {
    for (int j = 0; j < mapSize; ++j) {
      const int t = i * mapSize + j;
      // Entries on the ring lack a neighbour on at least one side. Testing this first also keeps
      // the reads below inside the vector, since t - mapSize is negative in row 0.
      const bool interior = i >= 1 && i <= 254 && j >= 1 && j <= 254;
      // The bytes widen to int before subtracting, so the difference can be negative, and the
      // shift rounds down: 10 - 11 gives -1, not 0. Results span -128 to 127 and so fit a signed
      // byte.
      const int expectX = interior ? (heights[t - 1] - heights[t + 1]) >> 1 : 0;
      const int expectY = interior ? (heights[t - mapSize] - heights[t + mapSize]) >> 1 : 0;
      // A failed ASSERT leaves only this helper, not the test that called it, so statements placed
      // after the call would still run.
      ASSERT_EQ(slopeX[t], expectX) << i << "," << j;
      ASSERT_EQ(slopeY[t], expectY) << i << "," << j;
    }
  }
}

std::vector<std::uint8_t> randomHeights(unsigned seed) {
  // A fixed seed makes the relief the same on each run, so a failing entry can be reproduced.
  std::mt19937 random(seed);
  std::vector<std::uint8_t> heights(mapEntries);
  for (auto& h : heights) h = static_cast<std::uint8_t>(random());
  return heights;
}

TEST_F(BumpMaps, LightMapIsAConeWithACentreOf255) {
  struct Case {
    int row, column, value;
  } const cases[] = {
      {128, 128, 255},                                  // v would be 256: set afterwards
      {128, 129, 254},                                  // distance 1
      {127, 128, 254}, {129, 129, 253},                 // 256 - 2 * sqrt(2) = 253.17
      {128, 0, 0},                                      // distance 128 computes exactly 0
      {128, 1, 2},     {0, 0, 0},                       // far outside the cone: keeps its 0
      {0, 128, 0},     {255, 255, 0},   {38, 128, 76},  // 256 - 180
  };
  for (const Case& c : cases) {
    EXPECT_EQ(light(c.row, c.column), c.value) << c.row << "," << c.column;
  }
}

TEST_F(BumpMaps, LightMapMatchesTheEntryByEntryDefinition) {
  for (int i = 0; i < mapSize; ++i) {
    for (int j = 0; j < mapSize; ++j) {
      // The doubled offsets make this 256 minus twice the distance from (128, 128). At (0, 0) it
      // is about -106, which falls outside the byte range and leaves 0.
      const double v = 256.0 - std::sqrt(static_cast<double>((2 * i - 256) * (2 * i - 256) +
                                                             (2 * j - 256) * (2 * j - 256)));
      const int n = static_cast<int>(v);
      // The centre needs its own case: there v is 256, which the range test would turn into 0 at
      // the brightest point.
      const int expected = i == 128 && j == 128 ? 255 : (n >= 0 && n <= 255 ? n : 0);
      ASSERT_EQ(light(i, j), expected) << i << "," << j;
    }
  }
}

// The vector composers compute the map rather than read it (compose_lights.h):
// the map built is the cone of coneIntensity, entry by entry, and the
// single-precision root they take, truncated, is the integer square root over
// all of 0..4 * 32768 - 1, the largest 4r² - 1 of the map.
TEST_F(BumpMaps, LightMapIsTheConeTheVectorComposersCompute) {
  for (int i = 0; i < mapSize; ++i) {
    for (int j = 0; j < mapSize; ++j) {
      const auto squaredRadius =
          static_cast<std::uint32_t>((i - 128) * (i - 128) + (j - 128) * (j - 128));
      ASSERT_EQ(light(i, j), compose::coneIntensity(squaredRadius)) << i << "," << j;
    }
  }
  std::uint32_t root = 0;  // the integer square root of m, counted up
  for (std::uint32_t m = 0; m < 4 * 32768; ++m) {
    while ((root + 1) * (root + 1) <= m) ++root;
    ASSERT_EQ(compose::isqrt(m), root) << m;
    ASSERT_EQ(static_cast<std::uint32_t>(std::sqrt(static_cast<float>(m))), root) << m;
  }
}

TEST_F(BumpMaps, LightMapIsSymmetric) {
  for (int i = 0; i < mapSize; ++i) {
    for (int j = 0; j < mapSize; ++j) {
      ASSERT_EQ(light(i, j), light(j, i)) << i << "," << j;
      // The mirror of index i is 256 - i, so 1 pairs with 255 and 128 with itself, but 0 would
      // pair with 256, outside the map. Row and column 0 lie at least 128 from the centre, where
      // the cone has already reached 0.
      if (i == 0 || j == 0) {
        ASSERT_EQ(light(i, j), 0) << i << "," << j;  // no mirror partner
      } else {
        ASSERT_EQ(light(i, j), light(256 - i, j)) << i << "," << j;
        ASSERT_EQ(light(i, j), light(i, 256 - j)) << i << "," << j;
      }
    }
  }
}

TEST_P(BumpMapKernels, SlopesAreHalfDifferencesRoundedDown) {
  // Left/up neighbour, right/down neighbour, expected slope.
  struct Case {
    std::uint8_t before, after;
    int slope;
  } const cases[] = {{10, 11, -1}, {11, 10, 0},  {0, 255, -128}, {255, 0, 127},
                     {13, 10, 1},  {10, 13, -2}, {7, 7, 0}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> heights(mapEntries, 0);
    heights[100 * mapSize + 49] = c.before;  // left of (100, 50)
    heights[100 * mapSize + 51] = c.after;   // right of (100, 50)
    heights[49 * mapSize + 80] = c.before;   // above (50, 80)
    heights[51 * mapSize + 80] = c.after;    // below (50, 80)
    derive(heights.data());
    EXPECT_EQ(slopeX[100 * mapSize + 50], c.slope) << int{c.before} << " " << int{c.after};
    EXPECT_EQ(slopeY[50 * mapSize + 80], c.slope) << int{c.before} << " " << int{c.after};
  }
}

TEST_P(BumpMapKernels, SlopesMatchTheirDefinitionAndSkipTheRing) {
  const std::vector<std::uint8_t> heights = randomHeights(12345);
  derive(heights.data());
  expectSlopesOf(heights);
}

TEST_F(BumpMaps, StartupSlopesAreThoseOfTheBase) {
  // The right neighbour is left at the fixture's 0, so the X slope is 40 >> 1 = 20. The Y slope is
  // (0 - 9) >> 1, which rounds down to -5.
  base[10 * mapSize + 19] = 40;  // left of (10, 20)
  base[9 * mapSize + 20] = 0;
  base[11 * mapSize + 20] = 9;  // below (10, 20)
  buildStartupSlopeMaps();
  EXPECT_TRUE(std::equal(base.begin(), base.end(), working.begin()));
  EXPECT_EQ(slopeX[10 * mapSize + 20], 20);
  EXPECT_EQ(slopeY[10 * mapSize + 20], -5);
}

TEST_F(BumpMaps, FramesAddSaturatingOnTheBaseInTurn) {
  // Entry 0: base 200 + frame 100 saturates; entry 1: 0 + 0; entry 2 tells the frames apart.
  base[0] = 200;
  base[1] = 0;
  base[2] = 5;
  // Entry 2 must read 15, 25, 35 and 15 again. Adding onto the previous sum instead of the base
  // would give 15, 35, 65, 75.
  const std::uint8_t frameMark[3] = {10, 20, 30};
  for (int f = 0; f < 3; ++f) {
    frames[f][0] = 100;
    frames[f][2] = frameMark[f];
  }
  // The frame each call adds: 0, 1, 2, 0; the index afterwards: 1, 2, 0, 1.
  const int expectedFrame[4] = {0, 1, 2, 0};
  const int expectedIndex[4] = {1, 2, 0, 1};
  for (int call = 0; call < 4; ++call) {
    advanceBumpFrame();
    EXPECT_EQ(working[0], 255) << call;
    EXPECT_EQ(working[1], 0) << call;
    EXPECT_EQ(working[2], 5 + frameMark[expectedFrame[call]]) << call;  // never accumulates
    EXPECT_EQ(bumpFrameIndex, expectedIndex[call]) << call;
  }
  EXPECT_EQ(base[0], 200);  // the base is never changed
}

TEST_F(BumpMaps, WithoutMapsOnlyTheFrameSequenceMoves) {
  // As before initScene or after shutdownScene: the path may still reach a bump window.
  workingHeightMap = baseHeightMap = nullptr;
  slopeX = slopeY = nullptr;
  advanceBumpFrame();
  advanceBumpFrame();
  EXPECT_EQ(bumpFrameIndex, 2);
}

TEST_P(BumpMapKernels, FrameSumSaturatesEveryEntry) {
  const std::vector<std::uint8_t> relief = randomHeights(1), frame = randomHeights(2);
  std::copy(relief.begin(), relief.end(), base.begin());  // the fixture's maps stay in place
  kernels().addBumpFrame(frame.data());
  for (int t = 0; t < mapEntries; ++t) {
    ASSERT_EQ(working[t], std::min(base[t] + frame[t], 255)) << t;
  }
}

TEST_F(BumpMaps, AdvanceSaturatesEveryEntryAndDerivesItsSlopes) {
  const std::vector<std::uint8_t> relief = randomHeights(1), frame = randomHeights(2);
  std::copy(relief.begin(), relief.end(), base.begin());
  // Frame 0 is the one filled because the first advance adds it.
  std::copy(frame.begin(), frame.end(), frames[0].begin());
  advanceBumpFrame();
  for (int t = 0; t < mapEntries; ++t) {
    ASSERT_EQ(working[t], std::min(base[t] + frames[0][t], 255)) << t;
  }
  // The slopes must follow the summed map. Deriving them from the base, or before the sum, would
  // fail here.
  expectSlopesOf(working);
}

INSTANTIATE_TEST_SUITE_P(Simd, BumpMapKernels, everySimdPath, simdPathTestName);

}  // namespace
