// Unsigned decimal numbers read from text and correctly rounded to double, fast for short ones.
#pragma once

#include <cstddef>
#include <string_view>

struct DecimalNumber {
  std::size_t length;  // characters taken; 0 when the text starts with no number
  double value;        // the number correctly rounded to double (0 when length is 0)
};

// The longest number at the start of text: digits, an optional '.' followed by
// digits (at least one digit in all), then an optional exponent, e or E with an
// optional sign and at least one digit (an e without a digit after it is not
// taken). No sign in front: the caller takes it. The value is the one strtod
// gives for those characters in the C locale.
DecimalNumber readUnsignedDecimal(std::string_view text);

// strtod of exactly these characters: the general conversion the fast one falls back to.
double decimalByLibrary(std::string_view number);
