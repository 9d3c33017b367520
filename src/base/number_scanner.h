// Numbers read from text: 32-bit integers with or without base prefixes, decimals correctly
// rounded to double or to float.
#pragma once

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "base/decimal_digits.h"

// The whitespace every reader skips: a space, or one of '\t', '\n', '\v', '\f', '\r'.
inline bool isTextSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

enum class IntegerBases {
  decimal,   // decimal digits only
  prefixed,  // 0x or 0X and a hexadecimal digit: hexadecimal; a leading 0: octal; else decimal
};

// A scan of the number at the start of [first, last). Its end is one past the
// last character taken (first when none was). The error is
// - none: the number fits and is value;
// - invalid_argument: no number starts there (value 0);
// - result_out_of_range: the number does not fit; value is the nearest limit
//   (an integer's 32-bit limit, an infinity, or a zero of the number's sign).
template <typename T>
struct NumberScan {
  const char* end;
  std::errc error;
  T value;
};

namespace number_scan_detail {
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Every power of ten up to 10^7 is an exact double.
inline constexpr double exactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

// The form most object files are written in, read eight characters at a time:
// 1 to 7 whole digits, a point, 1 to 7 fraction digits and no exponent, with at
// least 16 characters from p on. Its value is mantissa / 10^f with mantissa <
// 10^14 < 2^53 and f <= 7: both operands exact, so the one rounding of the
// division (with no excess precision, to nearest) is the correct rounding.
// Returns the end of the number, or nullptr for any other form.
[[gnu::always_inline]] inline const char* shortDecimal(const char* p, const char* last,
                                                       double& value) {
  if constexpr (decimal_digits::wordAtATime && FLT_EVAL_METHOD == 0) {
    if (last - p < 16) return nullptr;
    const std::uint64_t wholeWord = decimal_digits::loadEight(p);
    const unsigned w = decimal_digits::leadingDigits(wholeWord);
    if (w == 0 || w == 8 || p[w] != '.') return nullptr;
    const std::uint64_t fractionWord = decimal_digits::loadEight(p + w + 1);
    const unsigned f = decimal_digits::leadingDigits(fractionWord);
    const char after = p[w + 1 + f];
    if (f == 0 || f == 8 || after == 'e' || after == 'E') return nullptr;
    const std::uint64_t mantissa = std::uint64_t{decimal_digits::valueOfDigits(wholeWord, w)} *
                                       decimal_digits::powersOfTen[f] +
                                   decimal_digits::valueOfDigits(fractionWord, f);
    value = static_cast<double>(mantissa) / exactPowersOfTen[f];
    return p + w + 1 + f;
  }
  return nullptr;
}

// How many decimal digits start at p when they are 1 to 7 and 8 characters are
// there (their value in magnitude); else 0.
inline unsigned shortDigits(const char* p, const char* last, int base, std::uint32_t& magnitude) {
  if constexpr (decimal_digits::wordAtATime) {
    if (base != 10 || last - p < 8) return 0;
    const std::uint64_t word = decimal_digits::loadEight(p);
    const unsigned n = decimal_digits::leadingDigits(word);
    if (n == 0 || n == 8) return 0;
    magnitude = decimal_digits::valueOfDigits(word, n);
    return n;
  }
  return 0;
}

// The number at p, which starts with a digit or a point, without a sign: the
// general conversion.
NumberScan<double> unsignedDouble(const char* p, const char* last);
NumberScan<float> unsignedFloat(const char* p, const char* last);

// Inlined whole into its callers, so that a short decimal's end and value
// stay in registers: the next number's start waits on this one's end.
template <typename T>
[[gnu::always_inline]] inline NumberScan<T> signedDecimal(const char* first, const char* last) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (p != last && (*p == '-' || *p == '+')) ++p;
  if (p == last || !(isDigit(*p) || *p == '.')) return {first, std::errc::invalid_argument, T{0}};
  // Rounding is symmetric, so the negated magnitude is the negative number rounded.
  if constexpr (std::is_same_v<T, double>) {
    // Never out of range: below 10^7, and zero only when every digit is.
    double magnitude = 0.0;
    if (const char* end = shortDecimal(p, last, magnitude)) {
      return {end, std::errc{}, negative ? -magnitude : magnitude};
    }
  }
  NumberScan<T> number{};
  if constexpr (std::is_same_v<T, double>) {
    number = unsignedDouble(p, last);
  } else {
    number = unsignedFloat(p, last);
  }
  if (number.error == std::errc::invalid_argument) return {first, number.error, T{0}};
  if (negative) number.value = -number.value;
  return number;
}
}  // namespace number_scan_detail

// An optional sign ('+' or '-') and the digits of the bases. "0x" not followed
// by a hexadecimal digit is the number 0, ending before the x.
inline NumberScan<std::int32_t> scanInteger(const char* first, const char* last,
                                            IntegerBases bases) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (p != last && (*p == '-' || *p == '+')) ++p;
  int base = 10;
  if (bases == IntegerBases::prefixed && p != last && *p == '0') {
    base = 8;
    if (last - p >= 3 && (p[1] == 'x' || p[1] == 'X') && number_scan_detail::isHexDigit(p[2])) {
      base = 16;
      p += 2;
    }
  }
  // The magnitude as unsigned, so that from_chars takes no second sign. The
  // common short decimal is read eight characters at a time: up to 7 digits
  // followed by something else, with 8 characters to look at.
  std::uint32_t magnitude = 0;
  std::from_chars_result read{};
  if (const unsigned n = number_scan_detail::shortDigits(p, last, base, magnitude)) {
    read.ptr = p + n;
  } else {
    read = std::from_chars(p, last, magnitude, base);
  }
  if (read.ec == std::errc::invalid_argument) return {first, read.ec, 0};
  constexpr std::uint32_t limit = std::uint32_t{1} << 31;
  if (read.ec == std::errc::result_out_of_range || magnitude > (negative ? limit : limit - 1)) {
    return {read.ptr, std::errc::result_out_of_range,
            negative ? std::numeric_limits<std::int32_t>::min()
                     : std::numeric_limits<std::int32_t>::max()};
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return {read.ptr, std::errc{}, static_cast<std::int32_t>(negative ? -value : value)};
}

// An optional sign, digits, an optional '.' and digits (at least one digit in
// all), then an optional exponent: e or E, an optional sign and at least one
// digit (an e without a digit after it is not taken). Nothing else: no "inf",
// "nan" or hexadecimal forms. The value is the number rounded once to the
// nearest double or float (ties to even); a nonzero number that rounds to zero
// is out of range, as is one that rounds to infinity.
inline NumberScan<double> scanDouble(const char* first, const char* last) {
  return number_scan_detail::signedDecimal<double>(first, last);
}
inline NumberScan<float> scanFloat(const char* first, const char* last) {
  return number_scan_detail::signedDecimal<float>(first, last);
}

// Readers over a stream take a number's characters one at a time from a
// source (int peek(), the next character as unsigned char or -1 at the end,
// and void advance()), none of which can be given back: a reader takes every
// character that can continue the number, and the number must then read all
// of them. The leading zeros of a run of whole digits are kept as one, and at
// most longestNumberText further characters are kept, so no number, however
// long, costs more memory than that.
namespace number_text {
inline constexpr std::size_t longestNumberText = 4096;

template <typename Source>
void skipSpace(Source& in) {
  while (isTextSpace(in.peek())) in.advance();
}

inline bool isDigitOf(int c, int base) {
  if (base == 16) return c >= 0 && number_scan_detail::isHexDigit(static_cast<char>(c));
  return c >= '0' && c < '0' + base;
}

// Keeps one character past the longest, so that the text tells it was too long.
template <typename Source>
void take(Source& in, std::string& text) {
  if (text.size() <= longestNumberText) text += static_cast<char>(in.peek());
  in.advance();
}

inline bool tooLong(const std::string& text) { return text.size() > longestNumberText; }

// Takes the run of whole digits of base; a leading zero of the run is dropped
// when another digit follows it.
template <typename Source>
void takeDigits(Source& in, std::string& text, int base) {
  const std::size_t start = text.size();
  while (isDigitOf(in.peek(), base)) {
    if (text.size() == start + 1 && text[start] == '0') text.pop_back();
    take(in, text);
  }
}

template <typename Source>
void takeSign(Source& in, std::string& text) {
  if (in.peek() == '+' || in.peek() == '-') take(in, text);
}

// The whole of text as one number, or invalid_argument.
template <typename T>
std::errc readWhole(const NumberScan<T>& scan, const std::string& text, T& value) {
  if (scan.end != text.data() + text.size()) return std::errc::invalid_argument;
  value = scan.value;
  return scan.error;
}
}  // namespace number_text

// The integer that starts at the source's next character (no whitespace is
// skipped), as scanInteger reads it; value is set unless the error is
// invalid_argument. With prefixes, "0x" takes the x even when no hexadecimal
// digit follows, and then reads as no number. More than longestNumberText
// characters (leading zeros aside) are out of range, as their value is.
template <typename Source>
std::errc takeInteger(Source& in, IntegerBases bases, std::int32_t& value) {
  using namespace number_text;
  std::string text;
  takeSign(in, text);
  int base = 10;
  if (bases == IntegerBases::prefixed && in.peek() == '0') {
    take(in, text);
    base = 8;
    if (in.peek() == 'x' || in.peek() == 'X') {
      take(in, text);
      base = 16;
    }
  }
  takeDigits(in, text, base);
  if (tooLong(text)) {
    value = text[0] == '-' ? std::numeric_limits<std::int32_t>::min()
                           : std::numeric_limits<std::int32_t>::max();
    return std::errc::result_out_of_range;
  }
  return readWhole(scanInteger(text.data(), text.data() + text.size(), bases), text, value);
}

// The decimal that starts at the source's next character, as scanFloat reads
// it; value is set unless the error is invalid_argument or value_too_large. An e
// is taken with the sign after it, so an exponent without digits leaves no
// number. A decimal of more than longestNumberText characters (leading zeros
// aside) is taken whole and refused as value_too_large.
template <typename Source>
std::errc takeFloat(Source& in, float& value) {
  using namespace number_text;
  std::string text;
  takeSign(in, text);
  takeDigits(in, text, 10);
  if (in.peek() == '.') {
    take(in, text);
    while (isDigitOf(in.peek(), 10)) take(in, text);
  }
  if (in.peek() == 'e' || in.peek() == 'E') {
    take(in, text);
    takeSign(in, text);
    takeDigits(in, text, 10);
  }
  if (tooLong(text)) return std::errc::value_too_large;
  return readWhole(scanFloat(text.data(), text.data() + text.size()), text, value);
}
