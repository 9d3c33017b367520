// Reading QUORVANE_RESOLUTION's value.
#include "base/resolution.h"

#include <string_view>

int parseResolutionScale(const char* setting) {
  if (setting == nullptr) return 1;
  const std::string_view value = setting;
  if (value.empty() || value == "1x") return 1;
  if (value == "2x") return 2;
  if (value == "4x") return 4;
  if (value == "8x") return 8;
  return 0;
}
