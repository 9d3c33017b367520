// The window's presenter: hands the program's pictures to the thread that shows them and
// keeps the order of each round (the newest picture first, then the window's events, then
// the drawing), with the window system behind an interface of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "devices/screens/native/refresh_pacer.h"
#include "devices/screens/video_screen.h"

// What the presenter drives on its thread: the window system's side.
class PresenterWindow {
 public:
  virtual ~PresenterWindow() = default;
  // Waits up to milliseconds for an event of the window system, leaving it queued; a
  // wake() ends the wait too.
  virtual void waitForEvent(int milliseconds) = 0;
  // Handles every queued event, shown being the picture on screen (empty before the
  // first); whether the window needs drawing again.
  virtual bool handleEvents(const Picture& shown) = 0;
  // The program's title, when it changed; called every round, so a notice held in the
  // title can give way to it.
  virtual void showTitle(const std::string& title, bool changed) = 0;
  // Draws shown (before: the picture shown before it). newPicture: shown changed since the
  // last call; exposed: all of the window needs drawing again.
  virtual void present(const Picture& shown, const Picture& before, bool newPicture,
                       bool exposed) = 0;
  // From another thread, with the presenter's lock held: ends a waitForEvent.
  virtual void wake() = 0;
};

class WindowPresenter {
 public:
  // The program's thread.
  void post(const Picture& picture);
  void setTitle(const std::string& title);
  std::string title();
  void quit();

  // The presenter's thread, once the window is up: rounds until quit(), which a later
  // start() undoes.
  void start(PresenterWindow& window);
  void run();
  // One round: waits for a picture or an event (and, at a refresh, for a picture the
  // content clock says is due, see RefreshPacer), takes the newest picture, then handles
  // the events (so a key sees the picture on screen when it came), then draws. False once
  // quit.
  bool round();

 private:
  void wakeLocked();

  PresenterWindow* window_ = nullptr;
  std::mutex mutex_;
  std::condition_variable arrived_;  // a picture, a title or the end, while pictures come
  bool waitingForPictures_ = false;
  bool quit_ = false;
  Picture mailbox_;
  bool newPicture_ = false;
  RefreshPacer pacer_;        // of the pictures posted
  std::uint64_t posted_ = 0;  // pictures posted so far
  std::string title_ = "quorvane";
  bool titleChanged_ = false;

  // The presenter's thread only.
  Picture shown_;
  Picture before_;  // the picture shown before shown_
  bool exposed_ = true;
  bool picturesComing_ = false;
};
