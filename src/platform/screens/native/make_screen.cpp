// The native screens: the one the choice names.
#include "platform/screens/screen_choice.h"

std::unique_ptr<VideoScreen> makeScreen(ScreenChoice choice, const MachineSettings& settings) {
  switch (choice) {
    case ScreenChoice::window:
      return makeWindowScreen(settings);
    case ScreenChoice::terminal:
      return makeTerminalScreen();
    default:
      return makeNullScreen();
  }
}
