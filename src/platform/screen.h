// What the screen shows beside the picture.
#pragma once

#include <cstdint>

// Sets the window title (the mode, and in record mode the camera and keys).
void setScreenTitle(const char* title);
// Tells how many frames the run will show, for the capture's progress line (0: not known).
void announceFrameCount(std::uint64_t frames);
