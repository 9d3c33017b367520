// Reading QUORVANE_RESOLUTION's value.
#include "base/resolution.h"

#include <string_view>

// Turns the text of two settings into small numbers by exact match, keeping 0 for text it does not
// recognise.
int parseResolutionScale(const char* setting) {
  if (setting == nullptr) return 1;
  const std::string_view value = setting;
  if (value.empty() || value == "1x") return 1;
  if (value == "2x") return 2;
  if (value == "4x") return 4;
  if (value == "8x") return 8;
  return 0;
}

int parseDrawThreads(const char* setting) {
  if (setting == nullptr || *setting == '\0') return 1;
  // The terminator check refuses longer text: "4" gives '4' - '0' = 4, but "12" gives 0.
  if (setting[0] >= '1' && setting[0] <= '8' && setting[1] == '\0') return setting[0] - '0';
  return 0;
}
