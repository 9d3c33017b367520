// Storage of the run's ScreenSize.
#include "state/screen_size.h"

ScreenSize screenSize;
int drawThreads = 1;
