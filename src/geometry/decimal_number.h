// Unsigned decimal numbers read from text and correctly rounded to double, fast for short ones.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "geometry/decimal_digits.h"

struct DecimalNumber {
  std::size_t length;  // characters taken; 0 when the text starts with no number
  double value;        // the number correctly rounded to double (0 when length is 0)
};

// strtod of exactly these characters: the general conversion the fast one falls back to.
double decimalByLibrary(std::string_view number);

namespace decimal_number {
// With no excess precision, a double operation on two exact doubles is rounded
// once, to nearest (the program never changes the rounding mode).
inline constexpr bool doubleOperationsRoundOnce = FLT_EVAL_METHOD == 0;

// Every power of ten up to 10^22 is an exact double (5^22 < 2^53).
inline constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::int64_t largestExactPower = 22;
// Integers up to 2^53 are exact doubles.
inline constexpr std::uint64_t largestExactInteger = std::uint64_t{1} << 53;
// 19 decimal digits always fit 64 bits (10^19 - 1 < 2^64).
inline constexpr std::int64_t mostMantissaDigits = 19;
// An exponent is collected while below this; a longer one is not collected
// further and sends the number to the library, which reads it whole.
inline constexpr std::int64_t exponentCap = 100000;
}  // namespace decimal_number

// The longest number at the start of text: digits, an optional '.' followed by
// digits (at least one digit in all), then an optional exponent, e or E with an
// optional sign and at least one digit (an e without a digit after it is not
// taken). No sign in front: the caller takes it. The value is the one strtod
// gives for those characters in the C locale.
inline DecimalNumber readUnsignedDecimal(std::string_view text) {
  using namespace decimal_number;
  using decimal_digits::digitsValue;
  using decimal_digits::isDigit;
  using decimal_digits::skipDigits;
  const char* const begin = text.data();
  const char* const end = begin + text.size();

  // The common form first: 1 to 7 whole digits, a point, 1 to 7 fraction
  // digits, and no exponent, looked at eight characters at a time. Its value
  // is mantissa / 10^f with mantissa < 10^14 < 2^53 and f <= 7: the exact
  // division of the general form below, so the same double.
  if constexpr (decimal_digits::wordAtATime && doubleOperationsRoundOnce) {
    if (end - begin >= 16) {
      const std::uint64_t wholeWord = decimal_digits::loadEight(begin);
      const unsigned w = decimal_digits::leadingDigits(wholeWord);
      if (w != 0 && w != 8 && begin[w] == '.') {
        const std::uint64_t fractionWord = decimal_digits::loadEight(begin + w + 1);
        const unsigned f = decimal_digits::leadingDigits(fractionWord);
        const char after = begin[w + 1 + f];
        if (f != 0 && f != 8 && after != 'e' && after != 'E') {
          const std::uint64_t mantissa =
              std::uint64_t{decimal_digits::valueOfDigits(wholeWord, w)} *
                  decimal_digits::powersOfTen[f] +
              decimal_digits::valueOfDigits(fractionWord, f);
          return {w + 1 + f, static_cast<double>(mantissa) / exactPowersOfTen[f]};
        }
      }
    }
  }

  // The whole part [begin, wholeEnd), the fraction [fractionStart, fractionEnd).
  const char* const wholeEnd = skipDigits(begin, end);
  const char* fractionStart = wholeEnd;
  const char* fractionEnd = wholeEnd;
  if (wholeEnd != end && *wholeEnd == '.') {
    fractionStart = wholeEnd + 1;
    fractionEnd = skipDigits(fractionStart, end);
  }
  const auto fractionDigits = static_cast<std::int64_t>(fractionEnd - fractionStart);
  if (wholeEnd == begin && fractionDigits == 0) return {0, 0.0};

  const char* p = fractionEnd;
  std::int64_t exponent = 0;
  bool exponentTooLong = false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool negativeExponent = q != end && *q == '-';
    if (q != end && (*q == '-' || *q == '+')) ++q;
    if (q != end && isDigit(*q)) {
      for (; q != end && isDigit(*q); ++q) {
        if (exponent < exponentCap) {
          exponent = exponent * 10 + (*q - '0');
        } else {
          exponentTooLong = true;
        }
      }
      if (negativeExponent) exponent = -exponent;
      p = q;
    }
  }
  const auto length = static_cast<std::size_t>(p - begin);

  if (doubleOperationsRoundOnce && !exponentTooLong) {
    // Leading zeros add nothing to the value; they are only passed over when
    // all the digits would not fit 64 bits.
    const char* first = begin;
    const bool tooLongForSixtyFourBits = (wholeEnd - begin) + fractionDigits > mostMantissaDigits;
    if (tooLongForSixtyFourBits) {
      while (first != wholeEnd && *first == '0') ++first;
    }
    if (first == wholeEnd) {
      first = fractionStart;
      if (tooLongForSixtyFourBits) {
        while (first != fractionEnd && *first == '0') ++first;
      }
    }
    const bool inWhole = first < wholeEnd;
    const std::int64_t digits = inWhole ? (wholeEnd - first) + fractionDigits : fractionEnd - first;
    if (digits <= mostMantissaDigits) {
      // The digits as one integer: the number is mantissa * 10^scale.
      const std::uint64_t mantissa = inWhole ? digitsValue(first, wholeEnd, end) *
                                                       decimal_digits::powersOfTen[fractionDigits] +
                                                   digitsValue(fractionStart, fractionEnd, end)
                                             : digitsValue(first, fractionEnd, end);
      // Zero digits are zero whatever the exponent, as strtod reads them.
      if (mantissa == 0) return {length, 0.0};
      const std::int64_t scale = exponent - fractionDigits;
      // Both operands exact, so the one rounding of the product or quotient
      // is the correct rounding of mantissa * 10^scale.
      if (mantissa <= largestExactInteger && scale >= -largestExactPower &&
          scale <= largestExactPower) {
        const double whole = static_cast<double>(mantissa);
        const double power = exactPowersOfTen[scale < 0 ? -scale : scale];
        return {length, scale < 0 ? whole / power : whole * power};
      }
    }
  }
  return {length, decimalByLibrary(text.substr(0, length))};
}
