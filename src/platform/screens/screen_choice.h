// Which screen shows the picture.
#pragma once

#include "platform/machine_settings.h"

// The screen to try first: the one asked for, or without a choice a window where a
// display can be opened, else the terminal when standard output is one, else none.
ScreenChoice firstScreenChoice(ScreenChoice requested, bool displayAvailable,
                               bool stdoutIsTerminal);
// The screen to use when the window cannot be opened.
ScreenChoice screenAfterWindowFailure(bool stdoutIsTerminal);

// Whether the environment names a display a window can be opened on.
bool displayAvailable();
