// Storage of the run's ScreenSize.
#include "state/screen_size.h"

#include <algorithm>

ScreenSize screenSize;
int drawThreads = 1;

int rowBandCount() {
  return screenSize.scale == 1 ? 1 : std::clamp(drawThreads, 1, maxDrawThreads);
}
