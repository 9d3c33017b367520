// Which screen shows the picture.
#pragma once

#include <memory>
#include <string>

#include "devices/screens/video_screen.h"

// The screen for the choice: natively a window (with the settings' picture mode, still
// size and injected keys), the terminal or none; in the page its canvas, the one screen
// there is.
std::unique_ptr<VideoScreen> makeScreen(ScreenChoice choice, const ScreenSettings& settings);

// The screen to try first: the one asked for, or without a choice a window where a
// display can be opened, else the terminal when standard output is one, else none.
ScreenChoice firstScreenChoice(ScreenChoice requested, bool displayAvailable,
                               bool stdoutIsTerminal);
// The screen to use when the window cannot be opened.
ScreenChoice screenAfterWindowFailure(bool stdoutIsTerminal);

// Whether the environment names a display a window can be opened on.
bool displayAvailable();
// What the environment says of the displays, for a message: "DISPLAY=:0 and WAYLAND_DISPLAY
// unset" (a value is shown with its control characters as '?', an empty one as empty).
std::string displayVariables();
