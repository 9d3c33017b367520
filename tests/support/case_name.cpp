// Names of the cases of a parameterised table.
#include "support/case_name.h"

#include <cctype>

std::string caseName(const std::string& description) {
  std::string name;
  bool wordStart = true;
  for (const char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) == 0) {
      // An apostrophe stays inside its word; a comma or a point inside a number
      // ("100,000", "1.5") joins its digits.
      const bool inNumber = (c == ',' || c == '.') && !name.empty() &&
                            std::isdigit(static_cast<unsigned char>(name.back())) != 0;
      if (c != '\'' && !inNumber) wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  return name;
}
