// Xlib's handler for a lost connection: the window's note, then a wait without end.
#include "devices/screens/native/display_loss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<void (*)(bool)> lostHandler{nullptr};
std::atomic<XErrorHandler> earlierErrorHandler{nullptr};

int onConnectionLost(Display* /*display*/) {
  // The program's thread is the main one.
  if (void (*note)(bool) = lostHandler.load()) note(gettid() == getpid());
  // Returning would let Xlib end the process here.
  for (;;) pause();
}

// Xlib's handler for a request refused. SDL wakes its event wait through a connection of
// its own with an event sent to the window; when the window's client was killed, that
// connection lives on and the event is refused for a window the server no longer has: the
// window is gone as surely as when its connection is lost. Any other refusal is the
// earlier handler's.
int onRequestRefused(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
    if (void (*note)(bool) = lostHandler.load()) {
      note(gettid() == getpid());
      return 0;
    }
  }
  const XErrorHandler earlier = earlierErrorHandler.load();
  return earlier != nullptr ? earlier(display, error) : 0;
}
}  // namespace

void watchDisplayConnection(void (*onLost)(bool programThread)) {
  lostHandler = onLost;
  XSetIOErrorHandler(onConnectionLost);
  const XErrorHandler earlier = XSetErrorHandler(onRequestRefused);
  if (earlier != onRequestRefused) earlierErrorHandler = earlier;
}
