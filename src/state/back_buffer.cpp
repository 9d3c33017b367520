// Storage of the BackBuffer pointer.
#include "state/back_buffer.h"

RGB565* backBuffer = nullptr;
