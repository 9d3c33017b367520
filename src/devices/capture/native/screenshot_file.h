// The screenshot key's file: the picture as quorvane-NNNN.png in the current folder.
#pragma once

#include <string>

#include "devices/picture.h"

// Writes the picture (at size, see stillPicture) under the first free name from quorvane-<next>.png
// on (never over a file), advancing next past it. False, with the name tried and the reason, when
// it cannot be written; nothing is then left behind.
bool writeScreenshot(const Picture& picture, StillSize size, int& next, std::string& name,
                     std::string& why);
