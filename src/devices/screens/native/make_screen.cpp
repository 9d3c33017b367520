// The native screens: the one the choice names.
#include "devices/screens/screen_choice.h"

std::unique_ptr<VideoScreen> makeScreen(ScreenChoice choice, const ScreenSettings& settings) {
  switch (choice) {
    case ScreenChoice::window:
      return makeWindowScreen(settings);
    case ScreenChoice::terminal:
      return makeTerminalScreen();
    default:
      return makeNullScreen();
  }
}
