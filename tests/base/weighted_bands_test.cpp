// splitRowsByWeight: bands in order over every row, each near its share of the weight.
#include "base/weighted_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {
// Band k covers the rows from tops[k] up to but not including tops[k + 1], so an empty band shows
// as a repeated entry: {0, 3, 3, 5} gives rows 0 to 2, none, then 3 and 4.
struct SplitCase {
  const char* what;
  std::vector<std::uint32_t> weight;
  int parts;
  std::vector<int> tops;  // expected, parts + 1 entries
};

class SplitRows : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitRows, CutsWhereTheWeightReachesEachShare) {
  const SplitCase& c = GetParam();
  // No cut can be -99, so an entry the call leaves unwritten fails the comparison.
  std::vector<int> tops(static_cast<std::size_t>(c.parts) + 1, -99);
  splitRowsByWeight(c.weight.data(), static_cast<int>(c.weight.size()), c.parts, tops.data());
  EXPECT_EQ(tops, c.tops);
}

// A cut falls just after the row where the running weight reaches k/parts of the total. With the
// weight in the middle, the total is 4 and the shares 1, 2 and 3 are reached in rows 3, 4 and 5,
// hence 4, 5, 6. One row of 9 reaches both 3 and 6, so both cuts are 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitRows,
    ::testing::Values(SplitCase{"even weight splits the rows evenly",
                                std::vector<std::uint32_t>(8, 5),
                                4,
                                {0, 2, 4, 6, 8}},
                      SplitCase{"no weight splits the rows evenly",
                                std::vector<std::uint32_t>(10, 0),
                                3,
                                {0, 3, 6, 10}},
                      SplitCase{"the weight in the middle gets the bands there",
                                {0, 0, 0, 1, 1, 1, 1, 0, 0, 0},
                                4,
                                {0, 4, 5, 6, 10}},
                      SplitCase{"one heavy row: its band takes it whole, the next is empty",
                                {0, 0, 9, 0, 0},
                                3,
                                {0, 3, 3, 5}},
                      SplitCase{"more bands than rows", {1, 1}, 4, {0, 1, 1, 2, 2}},
                      SplitCase{"one band takes every row", {3, 0, 7}, 1, {0, 3}},
                      SplitCase{"weights near the 32-bit limit",
                                {4294967295u, 4294967295u, 4294967295u, 4294967295u},
                                2,
                                {0, 2, 4}}));

// On a lumpy weight each band's weight stays within a share and a row of the mean.
TEST(SplitRowsByWeight, EachBandWithinAShareAndARow) {
  std::vector<std::uint32_t> weight(1600);
  // Scattered weights from 0 to 999, with rows 401 to 899 twenty times heavier: row 1 weighs 919,
  // row 401 weighs 519 * 20 = 10380.
  for (std::size_t r = 0; r < weight.size(); ++r)
    weight[r] = static_cast<std::uint32_t>((r * 7919) % 1000 * (r > 400 && r < 900 ? 20 : 1));
  // The type of the starting value is the type accumulate adds in, hence the 64-bit zero.
  const std::uint64_t total = std::accumulate(weight.begin(), weight.end(), std::uint64_t{0});
  const std::uint32_t heaviest = *std::max_element(weight.begin(), weight.end());
  for (const int parts : {2, 3, 5, 8}) {
    std::vector<int> tops(static_cast<std::size_t>(parts) + 1);
    splitRowsByWeight(weight.data(), static_cast<int>(weight.size()), parts, tops.data());
    ASSERT_EQ(tops.front(), 0);
    ASSERT_EQ(tops.back(), 1600);
    for (int k = 0; k < parts; ++k) {
      const auto top = static_cast<std::size_t>(tops[static_cast<std::size_t>(k)]);
      const auto end = static_cast<std::size_t>(tops[static_cast<std::size_t>(k) + 1]);
      // Fatal, since accumulate over a reversed range would run past the weights.
      ASSERT_LE(top, end);
      const std::uint64_t band =
          std::accumulate(weight.begin() + static_cast<std::ptrdiff_t>(top),
                          weight.begin() + static_cast<std::ptrdiff_t>(end), std::uint64_t{0});
      // A band may overshoot its share by part of its last row, hence the heaviest row as slack.
      // Only the upper side is bounded: a light or empty band passes.
      EXPECT_LE(band, total / static_cast<std::uint64_t>(parts) + heaviest)
          << parts << " bands, band " << k;
    }
  }
}
}  // namespace
