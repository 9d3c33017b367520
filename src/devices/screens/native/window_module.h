// The window module: the SDL window, built as a shared library of its own
// (quorvane_window.so) and opened only when a window is to be shown.
#pragma once

#include <memory>
#include <string>

#include "devices/screens/screen_settings.h"
#include "devices/screens/video_screen.h"

struct WindowModule {
  // The window screen, from inside the module.
  std::unique_ptr<VideoScreen> (*make)(const ScreenSettings& settings);
};

// The module's entry point: defined in the module, or in a binary linked with its code.
extern "C" const WindowModule* quorvane_window_module();

// The SDL window screen itself (window_screen.cpp, in the module).
std::unique_ptr<VideoScreen> makeSdlWindowScreen(const ScreenSettings& settings);
