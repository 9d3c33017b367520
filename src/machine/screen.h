// What the screen shows beside the picture.
#pragma once

#include <cstdint>
#include <string>

#include "devices/screens/record_title.h"  // recordTitlePrefix

// Sets the screen's title: the window's title bar, the terminal's status line in record mode.
void setScreenTitle(const char* title);
// Tells how many frames the run will show, for the capture's progress line (0: not known).
void announceFrameCount(std::uint64_t frames);
// Tells the number of the run's first frame on its path (0 unless the run starts later),
// so that a screen can say which frame it shows.
void announceFirstFrame(std::uint64_t frame);
// Whether a model file was dropped on the screen (the window) and waits to be taken.
bool modelDropped();
// The file dropped last, taken (empty when none).
std::string takeDroppedModel();
