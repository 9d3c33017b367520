// What the screens take of the machine's settings: which screen, how the window fits the
// picture, the size of its screenshots and the window's test keys.
#pragma once

#include <string>

#include "devices/picture.h"

enum class ScreenChoice { automatic, window, terminal, none };

// How the window and the page fit the picture to their area: sharp at 4:3 (whole multiple,
// then linear at the edges), pixel blocks of whole numbers near the 4:3 pixel shape,
// square pixels in whole-number blocks, or linear at 4:3.
enum class PictureMode { sharp, pixel, square, smooth };

struct ScreenSettings {
  std::string injectedKeys;  // window test aid: "N:Name,Name;M:Name" after N pictures
  PictureMode picture = PictureMode::sharp;
  StillSize still;  // of the window's screenshots
  // The program's own stop (devices/stop_signals.h), for a screen whose display goes
  // away: a screen in a module of its own reaches it only through these, its copy of
  // that state being the module's. Null: the screen only ends its own part.
  void (*requestStop)(int signal) = nullptr;
  void (*endRunNow)(int signal) = nullptr;
};
