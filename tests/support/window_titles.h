// The titles of the windows on an X display, watched from its events as they change.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class WindowTitles {
 public:
  // Watches the display named (such as ":99") from now on: a window made later is seen
  // from its first title on. available() is false when the display cannot be opened.
  explicit WindowTitles(const std::string& display);
  ~WindowTitles();
  WindowTitles(const WindowTitles&) = delete;
  WindowTitles& operator=(const WindowTitles&) = delete;

  bool available() const { return display_ != nullptr; }
  // Waits for the display's events until a window's title satisfies wanted, and returns
  // it; nothing when none did within the timeout (a test that fails, not a pace).
  std::optional<std::string> waitFor(const std::function<bool(const std::string&)>& wanted,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Asks the window whose title was seen last to close, as a window manager's close
  // button does.
  void closeWindow();
  // Sends a press and release of the key with this X key symbol name ("Pause") to the
  // window whose title was seen last.
  void pressKey(const char* keysym);
  // Every title seen, in order.
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  void watch(unsigned long window);
  std::optional<std::string> titleOf(unsigned long window);

  struct _XDisplay* display_ = nullptr;
  std::vector<unsigned long> windows_;
  unsigned long last_ = 0;
  std::vector<std::string> seen_;
};
