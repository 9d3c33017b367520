// The window module's entry point: the one name quorvane_window.so shows the program.
#include "devices/screens/native/window_module.h"

namespace {
constexpr WindowModule entry{makeSdlWindowScreen};
}  // namespace

extern "C" __attribute__((visibility("default"))) const WindowModule* quorvane_window_module() {
  return &entry;
}
