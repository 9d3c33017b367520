// Xlib's handler for a lost connection: the window's note, then a wait without end.
#include "devices/screens/native/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "devices/stop_signals.h"

namespace {
std::atomic<void (*)()> lostHandler{nullptr};

int onConnectionLost(Display* /*display*/) {
  if (void (*note)() = lostHandler.load()) note();
  // Returning would let Xlib end the process here. The program's thread is the main one.
  if (gettid() == getpid()) endRunNow(SIGHUP);
  for (;;) pause();
}
}  // namespace

void watchDisplayConnection(void (*onLost)()) {
  lostHandler = onLost;
  XSetIOErrorHandler(onConnectionLost);
}
