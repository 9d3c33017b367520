// What the screen shows beside the picture.
#pragma once

// Sets the window title (the mode, and in record mode the camera and keys).
void setScreenTitle(const char* title);
