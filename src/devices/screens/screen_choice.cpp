// The screen chosen from the settings and what this process is attached to.
#include "devices/screens/screen_choice.h"

#include <cstdlib>

// An explicit request wins outright; only the automatic choice weighs the display first and then
// standard output. If a window then fails to open, the second function makes the same choice with
// the window left out. The display test and the message text read the same two environment
// variables.
ScreenChoice firstScreenChoice(ScreenChoice requested, bool displayAvailable,
                               bool stdoutIsTerminal) {
  if (requested != ScreenChoice::automatic) return requested;
  if (displayAvailable) return ScreenChoice::window;
  return stdoutIsTerminal ? ScreenChoice::terminal : ScreenChoice::none;
}

ScreenChoice screenAfterWindowFailure(bool stdoutIsTerminal) {
  return stdoutIsTerminal ? ScreenChoice::terminal : ScreenChoice::none;
}

namespace {
constexpr const char* displayNames[] = {"DISPLAY", "WAYLAND_DISPLAY"};
}  // namespace

bool displayAvailable() {
  for (const char* name : displayNames) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::string displayVariables() {
  std::string text;
  for (const char* name : displayNames) {
    if (!text.empty()) text += " and ";
    text += name;
    const char* value = std::getenv(name);
    if (value == nullptr) {
      text += " unset";
    } else if (*value == '\0') {
      text += " empty";
    } else {
      text += '=';
      for (const char* c = value; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // The unsigned byte matters where char is signed: 0xC3 of a UTF-8 letter would compare as
        // negative, fall below 0x20 and turn into '?'.
        text += byte < 0x20 || byte == 0x7F ? '?' : *c;
      }
    }
  }
  return text;
}
