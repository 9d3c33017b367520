// Decimal to double in general: the C library's correctly rounded conversion.
#include "geometry/decimal_number.h"

#include <cstdlib>
#include <string>

double decimalByLibrary(std::string_view number) {
  const std::string copy(number);
  return std::strtod(copy.c_str(), nullptr);
}
