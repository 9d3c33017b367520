// The window's presenter: the picture mailbox between the threads and the order of a round.
#include "devices/screens/native/window_presenter.h"

#include <chrono>
#include <utility>

void WindowPresenter::post(const Picture& picture) {
  std::lock_guard lock(mutex_);
  mailbox_.width = picture.width;
  mailbox_.height = picture.height;
  mailbox_.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  mailbox_.due = picture.due;
  pacer_.arrived(picture.due);
  ++posted_;
  newPicture_ = true;
  wakeLocked();
}

void WindowPresenter::setTitle(const std::string& title) {
  std::lock_guard lock(mutex_);
  title_ = title;
  titleChanged_ = true;
  wakeLocked();
}

std::string WindowPresenter::title() {
  std::lock_guard lock(mutex_);
  return title_;
}

void WindowPresenter::quit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  wakeLocked();
}

void WindowPresenter::start(PresenterWindow& window) {
  std::lock_guard lock(mutex_);
  window_ = &window;
  quit_ = false;
  titleChanged_ = true;  // the window may have been made before the last change
  shown_ = Picture{};
  before_ = Picture{};
  exposed_ = true;
  picturesComing_ = false;
}

void WindowPresenter::run() {
  while (round()) {
  }
  std::lock_guard lock(mutex_);
  window_ = nullptr;
}

bool WindowPresenter::round() {
  if (picturesComing_) {
    // While pictures come, each one wakes this thread without a trip through the window
    // system, and the window system's events are read between them without waiting.
    std::unique_lock lock(mutex_);
    waitingForPictures_ = true;
    picturesComing_ = arrived_.wait_for(lock, std::chrono::milliseconds(50),
                                        [this] { return newPicture_ || titleChanged_ || quit_; });
    waitingForPictures_ = false;
  } else {
    window_->waitForEvent(100);
  }
  bool newPicture = false, titleChanged = false;
  std::string title;
  {
    std::unique_lock lock(mutex_);
    // Back from a refresh (the last drawing waited for it) the clock may say the next
    // picture is due already: its thread is a moment late, and it is worth the wait.
    if (const auto until = pacer_.waitAt(RefreshPacer::Clock::now()); until && !quit_) {
      const std::uint64_t before = posted_;
      waitingForPictures_ = true;
      arrived_.wait_until(lock, *until, [&] { return posted_ != before || quit_; });
      waitingForPictures_ = false;
    }
    if (quit_) return false;
    if (newPicture_) {
      // The picture on screen becomes the one before; the oldest goes back to be filled.
      std::swap(before_, shown_);
      std::swap(shown_, mailbox_);
      newPicture_ = false;
      newPicture = true;
      picturesComing_ = true;
    }
    if (titleChanged_) {
      title = title_;
      titleChanged = true;
      titleChanged_ = false;
    }
  }
  // The events that came with the picture see it on screen: an F12 among them shoots it.
  exposed_ = window_->handleEvents(shown_) || exposed_;
  window_->showTitle(title, titleChanged);
  if (exposed_ || newPicture) window_->present(shown_, before_, newPicture, exposed_);
  exposed_ = false;
  return true;
}

// Called with mutex_ held.
void WindowPresenter::wakeLocked() {
  if (window_ == nullptr) return;
  if (waitingForPictures_) {
    arrived_.notify_one();
    return;
  }
  window_->wake();
}
