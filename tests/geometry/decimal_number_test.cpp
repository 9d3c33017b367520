// Decimal numbers: the length taken and the value, bit for bit what strtod gives.
#include "geometry/decimal_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {
// strtod of the characters the reader took, the conversion it has to match.
std::uint64_t libraryBits(const std::string& text, std::size_t length) {
  const std::string taken = text.substr(0, length);
  return std::bit_cast<std::uint64_t>(std::strtod(taken.c_str(), nullptr));
}

// Each text as it is and followed by more text (the reader looks at up to 16
// characters at once when that many are there; ';' never continues a number).
void expectLikeLibrary(const std::string& text, std::size_t expectedLength) {
  for (const std::string& form : {text, text + std::string(16, ';')}) {
    const DecimalNumber number = readUnsignedDecimal(form);
    ASSERT_EQ(number.length, expectedLength) << '"' << form << '"';
    if (expectedLength == 0) continue;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(number.value), libraryBits(form, expectedLength))
        << '"' << form << '"';
  }
}

// Where a number ends, and values on both sides of every limit of the exact
// form: 2^53, 19 digits, 10^22 either way, long exponents, ties, the ends of
// the double range.
TEST(DecimalNumber, EdgeCasesMatchTheLibrary) {
  const struct {
    const char* text;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {".", 0},
      {"e5", 0},
      {".e5", 0},
      {";0.5", 0},
      {"0", 1},
      {"5.", 2},
      {".5", 2},
      {"0.266985;", 8},
      {"1.2.3", 3},
      {"123abc", 3},
      {"1e", 1},
      {"1e+", 1},
      {"1E-", 1},
      {"1ex", 1},
      {"1e5x", 3},
      {"1.e5", 4},
      {"1e+5", 4},
      {"1E-5", 4},
      {"00012.3400", 10},
      {"0.000", 5},
      {"0e999999999999", 14},
      {"0.0e-999999", 11},
      {"9007199254740992", 16},
      {"9007199254740993", 16},
      {"9007199254740995", 16},
      {"900719925474099.3", 17},
      {"9007199254740992e-22", 20},
      {"9007199254740992e22", 19},
      {"9007199254740993e-22", 20},
      {"123456789012345678", 18},
      {"1234567890123456789", 19},
      {"12345678901234567890", 20},
      {"0.00000000000000000000000000000001234567", 40},
      {"1000000000000000000000", 22},
      {"10000000000000000000000", 23},
      {"100000000000000000000000", 24},
      {"1e22", 4},
      {"1e23", 4},
      {"1e-22", 5},
      {"1e-23", 5},
      {"3e-22", 5},
      {"7e22", 4},
      {"1e0000000000000000000022", 24},
      {"1e1000000", 9},
      {"1e-1000000", 10},
      {"1e10000000000000000000000", 25},
      {"0.1", 3},
      {"0.2", 3},
      {"0.3", 3},
      {"2.5e-1", 6},
      {"1.0000000596046448", 18},
      {"1.00000005960464", 16},
      {"3.4028235e38", 12},
      {"3.40282357e38", 13},
      {"1.7976931348623157e308", 22},
      {"1.7976931348623158e308", 22},
      {"1.8e308", 7},
      {"4.9e-324", 8},
      {"2.4703282292062327e-324", 23},
      {"2.4703282292062328e-324", 23},
      {"2.2250738585072011e-308", 23},
      {"1e-400", 6},
  };
  for (const auto& c : cases) expectLikeLibrary(c.text, c.length);

  // Long fractions against long exponents: the power of ten is only known
  // from all of both (the true values here are 1e900000, 1e-99999 and 1).
  const std::string tinyFraction = "0." + std::string(99999, '0') + "1";
  for (const std::string exponent : {"e1000000", "e0", "e+100000"}) {
    expectLikeLibrary(tinyFraction + exponent, tinyFraction.size() + exponent.size());
  }
}

// Many numbers of random shape (digit counts, leading and trailing zeros, the
// point anywhere or nowhere, exponents of either sign and form), and numbers
// as a writer prints them, each followed by a separator.
TEST(DecimalNumber, RandomNumbersMatchTheLibrary) {
  std::mt19937_64 random(20261222);
  const auto below = [&](std::uint64_t n) { return random() % n; };
  const char* const separators[] = {";", ",", " ", "", ";,"};
  for (int i = 0; i < 200000; ++i) {
    std::string digits;
    const std::uint64_t leadingZeros = below(4) == 0 ? below(30) : 0;
    digits.append(leadingZeros, '0');
    const std::uint64_t count = 1 + below(below(2) == 0 ? 8 : 26);
    for (std::uint64_t k = 0; k < count; ++k) digits += static_cast<char>('0' + below(10));
    if (below(4) == 0) digits.append(below(12), '0');
    std::string text;
    const std::uint64_t point = below(digits.size() + 2);
    if (point <= digits.size()) {
      text = digits.substr(0, point) + "." + digits.substr(point);
    } else {
      text = digits;
    }
    if (below(2) == 0) {
      text += below(2) == 0 ? 'e' : 'E';
      const std::uint64_t sign = below(3);
      if (sign == 1) text += '-';
      if (sign == 2) text += '+';
      if (below(8) == 0) text.append(below(4), '0');
      text += std::to_string(below(below(4) == 0 ? 400 : 40));
    }
    const std::size_t length = text.size();
    expectLikeLibrary(text + separators[below(5)], length);
    if (HasFailure()) return;
  }

  char printed[64];
  for (int i = 0; i < 100000; ++i) {
    const double magnitude = std::ldexp(static_cast<double>(random() >> 11), -53) *
                             std::pow(10.0, static_cast<double>(below(13)) - 6.0);
    const char* const formats[] = {"%.6f", "%.9g", "%.17g", "%.3e", "%.0f"};
    std::snprintf(printed, sizeof printed, formats[below(5)], magnitude);
    const std::string text = printed;
    expectLikeLibrary(text + ";", text.size());
    if (HasFailure()) return;
  }
}
}  // namespace
