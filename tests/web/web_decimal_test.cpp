// The page's decimal reader against this library's std::from_chars: same end, error and bits.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/web_decimal.h"

namespace {
// Reads one text with both decimalFromChars and std::from_chars and requires the same stopping
// point, error code and value bits, with every case run once as float and once as double.
template <typename T, typename Bits>
void expectSameAsLibrary(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // Both results start at the same -7, so a reader that writes its result on a failure where the
  // other leaves it alone shows up in the bit comparison.
  T mine = T(-7), theirs = T(-7);
  const auto [myEnd, myError] = decimalFromChars(first, last, mine);
  const auto [theirEnd, theirError] = std::from_chars(first, last, theirs, std::chars_format::general);
  EXPECT_EQ(myEnd - first, theirEnd - first) << text;
  EXPECT_EQ(static_cast<int>(myError), static_cast<int>(theirError)) << text;
  // Bits, not values: -0 equals 0 under ==, and a NaN does not equal even itself.
  EXPECT_EQ(std::bit_cast<Bits>(mine), std::bit_cast<Bits>(theirs)) << text;
}

TEST(WebDecimal, ReadsAsTheStandardLibraryDoes) {
  const std::string cases[] = {
      "0", "1", "-1", "3.14159", "0.1", "-0", ".5", "5.", ".", "-", "+1", " 1", "", "-.e1",
      "1e10", "1e", "1e+", "1e-5x", "1.5E3", "1.e2", "00012", "12.34.56", "0x10",
      "2.4", "0.65", "-2.5", "16777217", "9007199254740993", "0.30000001192092896",
      "1.00000000000000000000000000000000000000000000000001",
      "3.4028235e38", "3.4028236e38", "1e39", "1.7976931348623157e308", "1e309",
      "1e-46", "1.4e-45", "1e-40", "4.9e-324", "1e-400", "0e-999", "-1e-400",
      "inf", "-Infinity", "INF", "infinit", "nan", "-nan", "nan(123)", "nan(", "nanx",
  };
  for (const std::string& text : cases) {
    expectSameAsLibrary<float, std::uint32_t>(text);
    expectSameAsLibrary<double, std::uint64_t>(text);
  }
}
}  // namespace
