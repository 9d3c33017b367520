// The screen chosen from the settings and what this process is attached to.
#include "platform/screens/screen_choice.h"

#include <cstdlib>
#include <initializer_list>

ScreenChoice firstScreenChoice(ScreenChoice requested, bool displayAvailable,
                               bool stdoutIsTerminal) {
  // An explicit request wins even where no display or terminal is found; only automatic looks at
  // the surroundings.
  if (requested != ScreenChoice::automatic) return requested;
  if (displayAvailable) return ScreenChoice::window;
  return stdoutIsTerminal ? ScreenChoice::terminal : ScreenChoice::none;
}

// The answer is never window, so a window that failed is not chosen again.
ScreenChoice screenAfterWindowFailure(bool stdoutIsTerminal) {
  return stdoutIsTerminal ? ScreenChoice::terminal : ScreenChoice::none;
}

bool displayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
