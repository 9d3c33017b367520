// The way back to the text console, and the way out of the program after a failure.
#include "app/text_mode.h"

#include <cstdlib>

#include "machine/console.h"

namespace {
constexpr int textMode = 0x03;
}  // namespace

void restoreTextMode() { biosSetVideoMode(textMode); }

void exitInTextMode(const std::function<void()>& report) {
  restoreTextMode();
  report();
  std::exit(1);
}
