// What the page's older C++ library lacks of the standard one the program is written
// for, filled in as the standard gives it; included ahead of every file of the page.
#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <type_traits>

#include "platform/web_decimal.h"

namespace std {
#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_to_chars)
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
  if (format != chars_format::general) return {first, errc::invalid_argument};
  return decimalFromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  if (format != chars_format::general) return {first, errc::invalid_argument};
  return decimalFromChars(first, last, value);
}
#endif
}  // namespace std
