// Decimal text to float and double exactly as std::from_chars reads it (general format),
// for the page's C++ library, which lacks the floating-point overloads.
#pragma once

#include <charconv>

// The longest prefix of [first, last) of the form -?(digits[.digits]|.digits)[(e|E)[+-]digits],
// or inf, infinity, nan, nan(chars), in either case: correctly rounded into value. No
// match: invalid_argument and ptr first; beyond the type's range (an overflow, or a
// non-zero number that rounds to zero): result_out_of_range with ptr past the match.
// value is changed only on success.
std::from_chars_result decimalFromChars(const char* first, const char* last, float& value);
std::from_chars_result decimalFromChars(const char* first, const char* last, double& value);
