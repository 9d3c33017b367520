// The bounded queue of pictures behind both captures.
#include "devices/capture/native/picture_queue.h"

bool PictureQueue::put(const Picture& picture) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_ - written_ < slots_.size() || failed_; });
  if (failed_) return false;
  // No writer touches this slot until queued_ moves past it.
  Picture& slot = slots_[queued_ % slots_.size()];
  lock.unlock();
  slot.width = picture.width;
  slot.height = picture.height;
  slot.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  lock.lock();
  ++queued_;
  lock.unlock();
  changed_.notify_all();
  return true;
}

std::optional<PictureQueue::Taken> PictureQueue::take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return taken_ < queued_ || closed_ || failed_; });
  // After a failure nothing more is taken; once closed, the queue is emptied first.
  if (failed_ || taken_ == queued_) return std::nullopt;
  const std::uint64_t index = taken_++;
  return Taken{index, &slots_[index % slots_.size()]};
}

void PictureQueue::written(std::uint64_t index) {
  {
    std::lock_guard lock(mutex_);
    // The slot is free once every picture up to it is written: slots are reused in order.
    slotWritten_[index % slots_.size()] = true;
    while (written_ < taken_ && slotWritten_[written_ % slots_.size()]) {
      slotWritten_[written_ % slots_.size()] = false;
      ++written_;
    }
  }
  changed_.notify_all();
}

void PictureQueue::fail(const std::string& why) {
  {
    std::lock_guard lock(mutex_);
    if (!failed_) {
      failed_ = true;
      failure_ = why;
    }
  }
  changed_.notify_all();
}

void PictureQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool PictureQueue::waitUntilWritten() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return written_ == queued_ || failed_; });
  return !failed_;
}

std::uint64_t PictureQueue::writtenCount() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::string PictureQueue::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

bool PictureQueue::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}
