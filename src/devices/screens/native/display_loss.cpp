// Xlib's handler for a lost connection: the window's note, then a wait without end.
#include "devices/screens/native/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<void (*)(bool)> lostHandler{nullptr};

int onConnectionLost(Display* /*display*/) {
  // The program's thread is the main one.
  if (void (*note)(bool) = lostHandler.load()) note(gettid() == getpid());
  // Returning would let Xlib end the process here.
  for (;;) pause();
}
}  // namespace

void watchDisplayConnection(void (*onLost)(bool programThread)) {
  lostHandler = onLost;
  XSetIOErrorHandler(onConnectionLost);
}
