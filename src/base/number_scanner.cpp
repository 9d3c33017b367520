// Decimals in general by fast_float's correctly rounded conversion.
#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>

#include <fast_float.h>
#include "base/number_scanner.h"

namespace {
// Longer numbers go to the C library's conversion, which reads any length.
// fast_float stops collecting an exponent once it passes 2^28 and still counts
// every digit of the mantissa: with fewer than 2^16 characters, an exponent it
// stopped collecting leaves the number far beyond either end of the range in
// the same direction as the whole exponent would, so the result is the same.
constexpr std::ptrdiff_t longestFastNumber = std::ptrdiff_t{1} << 16;

template <typename T>
T byLibrary(const char* first, const char* last) {
  const std::string text(first, last);
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

// fast_float reads "inf" and "nan" too, but is only given text that starts
// with a digit or a point.
template <typename T>
NumberScan<T> unsignedDecimal(const char* p, const char* last) {
  T value{};
  const fast_float::from_chars_result read = fast_float::from_chars(p, last, value);
  if (read.ec != std::errc{}) return {p, std::errc::invalid_argument, T{0}};
  if (read.ptr - p > longestFastNumber) value = byLibrary<T>(p, read.ptr);
  std::errc error{};
  if (std::isinf(value)) error = std::errc::result_out_of_range;
  if (value == T{0}) {
    // Zero stands for a nonzero number when a digit before the exponent is not 0.
    for (const char* q = p; q != read.ptr && *q != 'e' && *q != 'E'; ++q) {
      if (*q >= '1' && *q <= '9') error = std::errc::result_out_of_range;
    }
  }
  return {read.ptr, error, value};
}
}  // namespace

namespace number_scan_detail {
NumberScan<double> unsignedDouble(const char* p, const char* last) {
  return unsignedDecimal<double>(p, last);
}
NumberScan<float> unsignedFloat(const char* p, const char* last) {
  return unsignedDecimal<float>(p, last);
}
}  // namespace number_scan_detail
