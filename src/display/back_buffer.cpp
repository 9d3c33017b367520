// Storage of the BackBuffer pointer.
#include "display/back_buffer.h"

RGB565* backBuffer = nullptr;
