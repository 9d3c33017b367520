// The native screens: the one the choice names.
#include "devices/screens/screen_choice.h"

std::unique_ptr<VideoScreen> makeScreen(ScreenChoice choice, const std::string& injectedKeys) {
  switch (choice) {
    case ScreenChoice::window:
      return makeWindowScreen(injectedKeys);
    case ScreenChoice::terminal:
      return makeTerminalScreen();
    default:
      return makeNullScreen();
  }
}
