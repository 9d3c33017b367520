// An X server without a screen (Xvfb) for tests of the window, on a display it picks itself.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

class VirtualDisplay {
 public:
  // Starts Xvfb; available() is false (with why()) when it is missing or does not start.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool available() const { return !name_.empty(); }
  const std::string& why() const { return why_; }
  // The value for DISPLAY, such as ":99".
  const std::string& name() const { return name_; }
  // Ends the server now, as a display that goes away does (any thread).
  void stop();

 private:
  std::atomic<pid_t> pid_{-1};
  std::string name_;
  std::string why_;
};
