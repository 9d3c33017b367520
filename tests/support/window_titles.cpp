// Window titles read from an X server's property events, and the close request.
#include "support/window_titles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

namespace {
// A window may go between an event that names it and a request about it: the request
// then fails, which is no reason to end the test (Xlib's own handler ends the process).
int ignoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

WindowTitles::WindowTitles(const std::string& display) {
  XSetErrorHandler(ignoreError);
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) return;
  // On the root this mask reports its child windows being created and destroyed; title changes
  // need the mask that watch() sets on each window.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XFlush(display_);
}

WindowTitles::~WindowTitles() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<std::string> WindowTitles::titleOf(unsigned long window) {
  const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 16384 bytes of title are read.
  if (XGetWindowProperty(display_, window, name, 0, 4096, False, utf8, &type, &format, &count,
                         &left, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  std::string title(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return title;
}

void WindowTitles::watch(unsigned long window) {
  if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) return;
  windows_.push_back(window);
  // Selected before waitFor() reads the title: a change after that read then arrives as a
  // PropertyNotify, so none slips between the two.
  XSelectInput(display_, window, PropertyChangeMask);
  XSync(display_, False);
}

std::optional<std::string> WindowTitles::waitFor(
    const std::function<bool(const std::string&)>& wanted, std::chrono::milliseconds timeout) {
  if (display_ == nullptr) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
  // A title read when a window is first watched, or on each change of its name.
  const auto consider = [&](unsigned long window) -> std::optional<std::string> {
    const auto title = titleOf(window);
    // A repeat of the last title from the same window is not recorded again, but is still tested,
    // so a later waitFor() can match a title already showing. Titles A, A, B, A from one window
    // are kept as A, B, A.
    if (!title || (!seen_.empty() && seen_.back() == *title && last_ == window)) {
      return title && wanted(*title) ? title : std::nullopt;
    }
    seen_.push_back(*title);
    last_ = window;
    if (wanted(*title)) return title;
    return std::nullopt;
  };
  // Windows known from earlier calls may have no new event to send, so their present titles are
  // tried first.
  for (unsigned long window : windows_) {
    if (auto title = consider(window)) return title;
  }
  for (;;) {
    // Xlib may already hold events it has read from the socket, which poll() would not report, so
    // its queue is emptied before each sleep.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      std::optional<std::string> title;
      if (event.type == CreateNotify) {
        watch(event.xcreatewindow.window);
        title = consider(event.xcreatewindow.window);
      } else if (event.type == PropertyNotify && event.xproperty.atom == name) {
        title = consider(event.xproperty.window);
      } else if (event.type == DestroyNotify) {
        std::erase(windows_, event.xdestroywindow.window);
      }
      if (title) return title;
    }
    // The time left is worked out anew on each round, so a stream of unwanted events cannot
    // stretch the timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd in{ConnectionNumber(display_), POLLIN, 0};
    poll(&in, 1, static_cast<int>(left.count()));
  }
}

void WindowTitles::closeWindow() {
  if (display_ == nullptr || last_ == 0) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = last_;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  XSendEvent(display_, last_, False, NoEventMask, &event);
  XFlush(display_);
}

void WindowTitles::pressKey(const char* keysym) {
  if (display_ == nullptr || last_ == 0) return;
  XEvent event{};
  event.xkey.display = display_;
  event.xkey.window = last_;
  event.xkey.root = DefaultRootWindow(display_);
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display_, XStringToKeysym(keysym));
  event.xkey.time = CurrentTime;
  event.type = KeyPress;
  // The event goes to the window itself, whichever window has the focus; the release below reuses
  // it with only the type changed.
  XSendEvent(display_, last_, True, KeyPressMask, &event);
  event.type = KeyRelease;
  XSendEvent(display_, last_, True, KeyReleaseMask, &event);
  XFlush(display_);
}
