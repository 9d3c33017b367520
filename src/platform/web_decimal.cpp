// The decimal scanner behind the page's floating-point from_chars: the C library rounds.
#include "platform/web_decimal.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {
// A hand-written scan finds where the number ends, and only that piece goes to strtof or strtod
// for rounding. The scan is needed because those functions accept more than from_chars does, such
// as leading spaces, a plus sign and hexadecimal. Both public overloads share one template, which
// tries inf and nan before digits.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [p, last) starts with word, ignoring case.
bool startsWith(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (p == last || lower(*p) != *word) return false;
  }
  return true;
}

// The unnamed parameter only selects the overload, so a float is rounded once, not first to
// double. The string supplies the terminating null that the caller's range may lack.
float parse(const std::string& text, float) { return std::strtof(text.c_str(), nullptr); }
double parse(const std::string& text, double) { return std::strtod(text.c_str(), nullptr); }

template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;

  if (startsWith(p, last, "inf")) {
    p += startsWith(p, last, "infinity") ? 8 : 3;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (startsWith(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      // q looks ahead and p moves only once the closing parenthesis is found: "nan(12" matches
      // just "nan".
      const char* q = p + 1;
      while (q != last && (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
    return {p, std::errc()};
  }

  bool anyDigit = false, nonZeroDigit = false;
  for (; p != last && (isDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      // One point at most, and only the fraction's digits may follow it.
      ++p;
      for (; p != last && isDigit(*p); ++p) {
        anyDigit = true;
        nonZeroDigit = nonZeroDigit || *p != '0';
      }
      break;
    }
    anyDigit = true;
    nonZeroDigit = nonZeroDigit || *p != '0';
  }
  // Returns first, not p, so a lone "-" or "." consumes nothing.
  if (!anyDigit) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    // The exponent counts only if a digit follows: "1e+" matches "1" and leaves the pointer at the
    // "e".
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
    }
  }

  const T result = parse(std::string(first, p), T());
  // A zero result is an error only if some digit was non-zero: "0e5" is a plain zero, while
  // "1e-400" underflows a double.
  if (std::isinf(result) || (result == 0 && nonZeroDigit)) return {p, std::errc::result_out_of_range};
  value = result;
  return {p, std::errc()};
}
}  // namespace

std::from_chars_result decimalFromChars(const char* first, const char* last, float& value) {
  return fromChars(first, last, value);
}
std::from_chars_result decimalFromChars(const char* first, const char* last, double& value) {
  return fromChars(first, last, value);
}
