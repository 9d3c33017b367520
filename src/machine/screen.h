// What the screen shows beside the picture.
#pragma once

#include <cstdint>

// Record mode's titles begin with this, then the camera and the key count; the terminal
// shows such a title on a status line under the picture, with a line of the keys.
inline constexpr char recordTitlePrefix[] = "quorvane - record";

// Sets the screen's title: the window's title bar, the terminal's status line in record mode.
void setScreenTitle(const char* title);
// Tells how many frames the run will show, for the capture's progress line (0: not known).
void announceFrameCount(std::uint64_t frames);
