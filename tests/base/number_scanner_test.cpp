// Numbers from text: where each ends, its value bit for bit, and when it does not fit.
#include "base/number_scanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {
// Each text as it is and followed by more text: the short forms are read
// eight characters at a time when that many are there (';' never continues a
// number).
std::string withTail(const std::string& text, int form) {
  return form == 0 ? text : text + std::string(16, ';');
}

// scanDouble and scanFloat against strtod and strtof: the same end and the
// same bits, out of range exactly when the library gives an infinity or a
// zero with ERANGE. For texts the library reads as this grammar does (no
// leading whitespace, "inf", "nan" or hexadecimal forms).
void expectLikeLibrary(const std::string& text) {
  for (int form = 0; form < 2; ++form) {
    const std::string s = withTail(text, form);
    const char* const first = s.c_str();
    const char* const last = first + s.size();
    char* libraryEnd = nullptr;
    errno = 0;
    const double d = std::strtod(first, &libraryEnd);
    const bool dRange = std::isinf(d) || (d == 0.0 && errno == ERANGE);
    const NumberScan<double> number = scanDouble(first, last);
    if (libraryEnd == first) {
      EXPECT_EQ(number.error, std::errc::invalid_argument) << '"' << s << '"';
      EXPECT_EQ(number.end, first) << '"' << s << '"';
      continue;
    }
    ASSERT_EQ(number.end, libraryEnd) << '"' << s << '"';
    EXPECT_EQ(std::bit_cast<std::uint64_t>(number.value), std::bit_cast<std::uint64_t>(d))
        << '"' << s << '"';
    EXPECT_EQ(number.error == std::errc::result_out_of_range, dRange) << '"' << s << '"';

    errno = 0;
    const float f = std::strtof(first, nullptr);
    const bool fRange = std::isinf(f) || (f == 0.0f && errno == ERANGE);
    const NumberScan<float> single = scanFloat(first, last);
    ASSERT_EQ(single.end, libraryEnd) << '"' << s << '"';
    EXPECT_EQ(std::bit_cast<std::uint32_t>(single.value), std::bit_cast<std::uint32_t>(f))
        << '"' << s << '"';
    EXPECT_EQ(single.error == std::errc::result_out_of_range, fRange) << '"' << s << '"';
  }
}

// Where a number ends, and values on both sides of every limit: 2^53, 19
// digits, 10^22 either way, the short form's 7 and 8 digits, long exponents,
// ties, the ends of the float and double ranges, signs.
TEST(ScanDecimal, EdgeCasesMatchTheLibrary) {
  const char* const cases[] = {
      "",
      ".",
      "e5",
      ".e5",
      ";0.5",
      "-",
      "+",
      "-.",
      "0",
      "-0",
      "+0.0",
      "5.",
      ".5",
      "-.5",
      "+2.5",
      "0.266985;",
      "-0.266985",
      "1234567.1234567",
      "12345678.1234567",
      "1234567.12345678",
      "1.2.3",
      "123abc",
      "1e",
      "1e+",
      "1E-",
      "1ex",
      "1e5x",
      "1.e5",
      "1e+5",
      "1E-5",
      "1.5e",
      "00012.3400",
      "0.000",
      "0e999999999999",
      "0.0e-999999",
      "9007199254740992",
      "9007199254740993",
      "9007199254740995",
      "900719925474099.3",
      "9007199254740992e-22",
      "9007199254740992e22",
      "9007199254740993e-22",
      "123456789012345678",
      "1234567890123456789",
      "12345678901234567890",
      "0.00000000000000000000000000000001234567",
      "1000000000000000000000",
      "10000000000000000000000",
      "100000000000000000000000",
      "1e22",
      "1e23",
      "1e-22",
      "1e-23",
      "3e-22",
      "7e22",
      "1e0000000000000000000022",
      "1e1000000",
      "1e-1000000",
      "-1e1000000",
      "-1e-1000000",
      "1e10000000000000000000000",
      "0.1",
      "0.2",
      "0.3",
      "2.5e-1",
      "0.04",
      "1.0000000596046448",
      "1.00000005960464",
      "1.0000000596046447753906250001",
      "1.00000005960464477539062499999",
      "3.4028235e38",
      "3.40282357e38",
      "3.4028236e38",
      "1.17549435e-38",
      "1e-39",
      "1e-46",
      "7e-46",
      "1e39",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.8e308",
      "4.9e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "2.2250738585072011e-308",
      "1e-400",
  };
  for (const char* text : cases) expectLikeLibrary(text);

  // Long fractions against long exponents: the power of ten is only known
  // from all of both (the true values here are 1e900000, 1e-99999 and 1), and
  // numbers longer than the fast conversion takes.
  const std::string tinyFraction = "0." + std::string(99999, '0') + "1";
  for (const std::string exponent : {"e1000000", "e0", "e+100000"}) {
    expectLikeLibrary(tinyFraction + exponent);
  }
  // Built by append: gcc 12 reports a false overlap in "literal" + std::string here.
  expectLikeLibrary(std::string("1").append(70000, '0').append("e-70000"));
  expectLikeLibrary(std::string("1.").append(70000, '0').append("1e-39"));
}

// What the library would read but this grammar does not: whitespace in front,
// a second sign, infinities, NaNs and hexadecimal floats (read as the 0 in front).
TEST(ScanDecimal, RefusesWhatIsNotADecimal) {
  const struct {
    const char* text;
    std::size_t end;  // 0: no number
  } cases[] = {
      {" 1", 0},   {"\t1", 0},    {"--1", 0},  {"+-1", 0},      {"-+1", 0},
      {"inf", 0},  {"-inf", 0},   {"+INF", 0}, {"infinity", 0}, {"nan", 0},
      {"-nan", 0}, {"NaN(1)", 0}, {".inf", 0}, {"0x1p3", 1},    {"-0X1.8p1", 2},
  };
  for (const auto& c : cases) {
    for (int form = 0; form < 2; ++form) {
      const std::string s = withTail(c.text, form);
      const char* const first = s.c_str();
      const NumberScan<double> d = scanDouble(first, first + s.size());
      const NumberScan<float> f = scanFloat(first, first + s.size());
      EXPECT_EQ(d.end - first, static_cast<std::ptrdiff_t>(c.end)) << c.text;
      EXPECT_EQ(f.end - first, static_cast<std::ptrdiff_t>(c.end)) << c.text;
      const std::errc expected = c.end == 0 ? std::errc::invalid_argument : std::errc{};
      EXPECT_EQ(d.error, expected) << c.text;
      EXPECT_EQ(f.error, expected) << c.text;
    }
  }
}

// Many numbers of random shape (digit counts, leading and trailing zeros, the
// point anywhere or nowhere, exponents of either sign and form, a sign in
// front), and numbers as a writer prints them, each followed by a separator.
TEST(ScanDecimal, RandomNumbersMatchTheLibrary) {
  std::mt19937_64 random(20261222);
  const auto below = [&](std::uint64_t n) { return random() % n; };
  const char* const separators[] = {";", ",", " ", "", ";,"};
  const char* const signs[] = {"", "", "-", "+"};
  for (int i = 0; i < 200000; ++i) {
    std::string digits;
    const std::uint64_t leadingZeros = below(4) == 0 ? below(30) : 0;
    digits.append(leadingZeros, '0');
    const std::uint64_t count = 1 + below(below(2) == 0 ? 8 : 26);
    for (std::uint64_t k = 0; k < count; ++k) digits += static_cast<char>('0' + below(10));
    if (below(4) == 0) digits.append(below(12), '0');
    std::string text = signs[below(4)];
    const std::uint64_t point = below(digits.size() + 2);
    if (point <= digits.size()) {
      text += digits.substr(0, point) + "." + digits.substr(point);
    } else {
      text += digits;
    }
    if (below(2) == 0) {
      text += below(2) == 0 ? 'e' : 'E';
      const std::uint64_t sign = below(3);
      if (sign == 1) text += '-';
      if (sign == 2) text += '+';
      if (below(8) == 0) text.append(below(4), '0');
      text += std::to_string(below(below(4) == 0 ? 400 : 40));
    }
    expectLikeLibrary(text + separators[below(5)]);
    if (HasFailure()) return;
  }

  char printed[64];
  for (int i = 0; i < 100000; ++i) {
    const double magnitude = std::ldexp(static_cast<double>(random() >> 11), -53) *
                             std::pow(10.0, static_cast<double>(below(13)) - 6.0);
    const char* const formats[] = {"%.6f", "%.9g", "%.17g", "%.3e", "%.0f"};
    std::snprintf(printed, sizeof printed, formats[below(5)],
                  below(2) == 0 ? magnitude : -magnitude);
    expectLikeLibrary(std::string(printed) + ";");
    if (HasFailure()) return;
  }
}

// Integers in both grammars: the end, the error, and the value (the nearest
// 32-bit limit when out of range).
TEST(ScanInteger, EndsValuesAndLimits) {
  constexpr std::errc ok{}, none = std::errc::invalid_argument,
                            range = std::errc::result_out_of_range;
  constexpr std::int32_t largest = 2147483647, smallest = -largest - 1;
  const struct {
    const char* text;
    IntegerBases bases;
    std::size_t end;
    std::errc error;
    std::int32_t value;
  } cases[] = {
      {"", IntegerBases::prefixed, 0, none, 0},
      {"-", IntegerBases::prefixed, 0, none, 0},
      {"+x", IntegerBases::decimal, 0, none, 0},
      {"--1", IntegerBases::decimal, 0, none, 0},
      {"+-1", IntegerBases::prefixed, 0, none, 0},
      {" 1", IntegerBases::decimal, 0, none, 0},
      {"3", IntegerBases::prefixed, 1, ok, 3},
      {"+3;", IntegerBases::prefixed, 2, ok, 3},
      {"-12,", IntegerBases::decimal, 3, ok, -12},
      {"1234567", IntegerBases::decimal, 7, ok, 1234567},
      {"12345678", IntegerBases::decimal, 8, ok, 12345678},
      {"123456789", IntegerBases::decimal, 9, ok, 123456789},
      {"0000000000000000000003", IntegerBases::decimal, 22, ok, 3},
      {"2147483647", IntegerBases::decimal, 10, ok, largest},
      {"-2147483648", IntegerBases::decimal, 11, ok, smallest},
      {"2147483648", IntegerBases::decimal, 10, range, largest},
      {"-2147483649", IntegerBases::decimal, 11, range, smallest},
      {"99999999999999999999999;", IntegerBases::decimal, 23, range, largest},
      {"-99999999999999999999999", IntegerBases::decimal, 24, range, smallest},
      {"010", IntegerBases::prefixed, 3, ok, 8},
      {"010", IntegerBases::decimal, 3, ok, 10},
      {"08", IntegerBases::prefixed, 1, ok, 0},
      {"0x1f", IntegerBases::prefixed, 4, ok, 31},
      {"-0X1F", IntegerBases::prefixed, 5, ok, -31},
      {"0x1f", IntegerBases::decimal, 1, ok, 0},
      {"0x", IntegerBases::prefixed, 1, ok, 0},
      {"0xg", IntegerBases::prefixed, 1, ok, 0},
      {"0x7fffffff", IntegerBases::prefixed, 10, ok, largest},
      {"-0x80000000", IntegerBases::prefixed, 11, ok, smallest},
      {"0x80000000", IntegerBases::prefixed, 10, range, largest},
      {"0x100000003", IntegerBases::prefixed, 11, range, largest},
      {"017777777777", IntegerBases::prefixed, 12, ok, largest},
      {"020000000000", IntegerBases::prefixed, 12, range, largest},
  };
  for (const auto& c : cases) {
    for (int form = 0; form < 2; ++form) {
      const std::string s = withTail(c.text, form);
      const char* const first = s.c_str();
      const NumberScan<std::int32_t> number = scanInteger(first, first + s.size(), c.bases);
      EXPECT_EQ(number.end - first, static_cast<std::ptrdiff_t>(c.end)) << '"' << s << '"';
      EXPECT_EQ(number.error, c.error) << '"' << s << '"';
      EXPECT_EQ(number.value, c.value) << '"' << s << '"';
    }
  }
}

// A source over a string that counts what was taken.
struct StringSource {
  std::string text;
  std::size_t at = 0;
  int peek() const { return at < text.size() ? static_cast<unsigned char>(text[at]) : -1; }
  void advance() { ++at; }
};

// Streaming readers take every character that can continue the number, and
// what they took must read whole: the characters they could not give back
// then make it no number.
TEST(TakeNumber, TakesWhatCanContinueTheNumber) {
  constexpr std::errc ok{}, none = std::errc::invalid_argument,
                            range = std::errc::result_out_of_range;
  const struct {
    const char* text;
    int kind;  // 0: prefixed integer, 1: decimal integer, 2: float
    std::size_t taken;
    std::errc error;
    double value;
  } cases[] = {
      {"0x10,", 0, 4, ok, 16},
      {"0xg", 0, 2, none, 0},
      {"0X", 0, 2, none, 0},
      {"078", 0, 2, ok, 7},
      {"-", 0, 1, none, 0},
      {"+0x7fffffff ", 0, 11, ok, 2147483647},
      {"4294967297", 0, 10, range, 2147483647},
      {"0x1f", 1, 1, ok, 0},
      {"-99999999999", 1, 12, range, -2147483648.0},
      {"1e,", 2, 2, none, 0},
      {"1e+;", 2, 3, none, 0},
      {"-.", 2, 2, none, 0},
      {"+1.5e1,", 2, 6, ok, 15},
      {"-0.25e+0x", 2, 8, ok, -0.25},
      {"1e39", 2, 4, range, INFINITY},
      {"1e-50", 2, 5, range, 0},
      {"inf", 2, 0, none, 0},
  };
  for (const auto& c : cases) {
    StringSource in{c.text};
    std::errc error;
    double value = 0;
    if (c.kind == 2) {
      float f = 0.0f;
      error = takeFloat(in, f);
      value = static_cast<double>(f);
    } else {
      std::int32_t n = 0;
      error = takeInteger(in, c.kind == 0 ? IntegerBases::prefixed : IntegerBases::decimal, n);
      value = n;
    }
    EXPECT_EQ(in.at, c.taken) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }

  // A run of leading zeros of any length reads as its value.
  StringSource zeros{std::string(1 << 20, '0') + "12;"};
  std::int32_t n = 0;
  EXPECT_EQ(takeInteger(zeros, IntegerBases::decimal, n), ok);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(zeros.peek(), ';');
}

// A number longer than the text kept is taken whole: an integer is out of range (as
// its value is), a decimal refused; the longest kept still reads.
TEST(TakeNumber, AnOverlongNumberIsTakenWholeAndRefused) {
  constexpr std::size_t longest = number_text::longestNumberText;
  const std::string fraction = "1." + std::string(longest - 2, '0');
  const struct {
    std::string text;
    bool isFloat;
    std::errc error;
    double value;
  } cases[] = {
      {fraction, true, std::errc{}, 1.0},
      {fraction + "0", true, std::errc::value_too_large, -1.0},
      {"-" + std::string(1 << 20, '7'), false, std::errc::result_out_of_range, -2147483648.0},
      {"0x" + std::string(1 << 20, 'f'), false, std::errc::result_out_of_range, 2147483647.0},
  };
  for (const auto& c : cases) {
    StringSource in{c.text + ";"};
    double value = -1.0;
    std::errc error;
    if (c.isFloat) {
      float f = -1.0f;
      error = takeFloat(in, f);
      value = static_cast<double>(f);
    } else {
      std::int32_t n = -1;
      error = takeInteger(in, IntegerBases::prefixed, n);
      value = n;
    }
    EXPECT_EQ(error, c.error) << c.text.size();
    EXPECT_EQ(value, c.value) << c.text.size();
    EXPECT_EQ(in.peek(), ';') << c.text.size();
  }
}
}  // namespace
