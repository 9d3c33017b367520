// Decimal to double: exact integer arithmetic and one IEEE operation where that is exact, else
// strtod.
#include "geometry/decimal_number.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// With no excess precision, a double operation on two exact doubles is rounded
// once, to nearest (the program never changes the rounding mode).
constexpr bool doubleOperationsRoundOnce = FLT_EVAL_METHOD == 0;

// Every power of ten up to 10^22 is an exact double (5^22 < 2^53).
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t largestExactPower = 22;
// Integers up to 2^53 are exact doubles.
constexpr std::uint64_t largestExactInteger = std::uint64_t{1} << 53;
// 19 decimal digits always fit 64 bits (10^19 - 1 < 2^64).
constexpr int mostMantissaDigits = 19;
// An exponent is collected while below this; a longer one is not collected
// further and sends the number to the library, which reads it whole.
constexpr std::int64_t exponentCap = 100000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double decimalByLibrary(std::string_view number) {
  const std::string copy(number);
  return std::strtod(copy.c_str(), nullptr);
}

DecimalNumber readUnsignedDecimal(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;

  // The digits as one integer, without leading zeros, and the power of ten of
  // its last digit: the number is mantissa * 10^scale.
  std::uint64_t mantissa = 0;
  int mantissaDigits = 0;
  bool tooManyDigits = false;
  bool exponentTooLong = false;
  std::int64_t scale = 0;
  std::size_t digits = 0;
  const auto takeDigits = [&](bool fraction) {
    for (; p != end && isDigit(*p); ++p) {
      const auto d = static_cast<unsigned>(*p - '0');
      if (mantissa != 0 || d != 0) {
        if (mantissaDigits < mostMantissaDigits) {
          mantissa = mantissa * 10 + d;
          ++mantissaDigits;
        } else {
          tooManyDigits = true;
        }
      }
      if (fraction) --scale;
      ++digits;
    }
  };
  takeDigits(false);
  if (p != end && *p == '.') {
    ++p;
    takeDigits(true);
  }
  if (digits == 0) return {0, 0.0};

  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool negativeExponent = q != end && *q == '-';
    if (q != end && (*q == '-' || *q == '+')) ++q;
    if (q != end && isDigit(*q)) {
      std::int64_t exponent = 0;
      for (; q != end && isDigit(*q); ++q) {
        if (exponent < exponentCap) {
          exponent = exponent * 10 + (*q - '0');
        } else {
          exponentTooLong = true;
        }
      }
      scale += negativeExponent ? -exponent : exponent;
      p = q;
    }
  }
  const auto length = static_cast<std::size_t>(p - begin);

  if (doubleOperationsRoundOnce && !tooManyDigits && !exponentTooLong) {
    // Zero digits are zero whatever the exponent, as strtod reads them.
    if (mantissa == 0) return {length, 0.0};
    // Both operands exact, so the one rounding of the product or quotient is
    // the correct rounding of mantissa * 10^scale.
    if (mantissa <= largestExactInteger && scale >= -largestExactPower &&
        scale <= largestExactPower) {
      const double whole = static_cast<double>(mantissa);
      const double power = exactPowersOfTen[scale < 0 ? -scale : scale];
      return {length, scale < 0 ? whole / power : whole * power};
    }
  }
  return {length, decimalByLibrary(text.substr(0, length))};
}
