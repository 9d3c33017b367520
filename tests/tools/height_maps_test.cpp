// The height maps and the flare: frames that show on the base, a glow that fades out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/run_program.h"
#include "support/shipped_data.h"

namespace {
unsigned char at(const std::string& bytes, int i) { return static_cast<unsigned char>(bytes[i]); }

// The slope the lighting derives at an entry: (left - right) >> 1 and (up - down) >> 1.
int slopeSize(const std::string& h, int row, int column) {
  const int sx = (at(h, row * 256 + column - 1) - at(h, row * 256 + column + 1)) >> 1;
  const int sy = (at(h, (row - 1) * 256 + column) - at(h, (row + 1) * 256 + column)) >> 1;
  return std::abs(sx) + std::abs(sy);
}

TEST(HeightMaps, FramesChangeTheSurfaceWithoutSaturatingIt) {
  const std::string base = readWholeFile(shippedDataPath("bumpmap.raw"));
  ASSERT_EQ(base.size(), 65536u);
  for (const char* name : {"bump1.raw", "bump2.raw", "bump3.raw"}) {
    const std::string frame = readWholeFile(shippedDataPath(name));
    ASSERT_EQ(frame.size(), 65536u) << name;
    int saturated = 0, changedSlopes = 0;
    std::string sum(65536, '\0');
    for (int i = 0; i < 65536; ++i) {
      const int s = at(base, i) + at(frame, i);
      saturated += s >= 255;
      sum[i] = static_cast<char>(s > 255 ? 255 : s);
    }
    for (int row = 1; row < 255; ++row)
      for (int column = 1; column < 255; ++column)
        changedSlopes += slopeSize(sum, row, column) != slopeSize(base, row, column);
    EXPECT_LT(saturated, 65536 / 100) << name << " saturates the base";
    EXPECT_GT(changedSlopes, 254 * 254 / 4) << name << " hardly changes the lit surface";
  }
}

TEST(HeightMaps, BaseReliefHasVisibleGrain) {
  const std::string base = readWholeFile(shippedDataPath("bumpmap.raw"));
  ASSERT_EQ(base.size(), 65536u);
  long total = 0;
  for (int row = 1; row < 255; ++row)
    for (int column = 1; column < 255; ++column) total += slopeSize(base, row, column);
  const double mean = static_cast<double>(total) / (254 * 254);
  EXPECT_GT(mean, 1.5) << "too smooth to show under the lights";
  EXPECT_LT(mean, 20.0) << "so rough the spots break up";
}

TEST(FlareSprite, BrightCoreFadingToBlackAtTheBorder) {
  const std::string flare = readWholeFile(shippedDataPath("flare.raw"));
  ASSERT_EQ(flare.size(), 4096u);
  for (int k = 0; k < 64; ++k)
    for (int edge : {k, 63 * 64 + k, k * 64, k * 64 + 63}) EXPECT_LT(at(flare, edge), 8) << edge;
  for (int edge : {31 * 64 + 31, 31 * 64 + 32, 32 * 64 + 31, 32 * 64 + 32})
    EXPECT_GE(at(flare, edge), 248);
  // Along a row from the middle outwards the glow never brightens.
  for (int column = 33; column < 64; ++column)
    EXPECT_LE(at(flare, 40 * 64 + column), at(flare, 40 * 64 + column - 1)) << column;
}
}  // namespace
