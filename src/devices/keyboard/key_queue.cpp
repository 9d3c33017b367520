// A locked queue of key codes.
#include "devices/keyboard/key_queue.h"

// One mutex guards the deque: push() appends its codes in one locked step, then wakes readers
// blocked in waitPop(), which takes the oldest code as a value from 0 to 255.
void KeyQueue::push(std::string_view codes) {
  {
    std::lock_guard lock(mutex_);
    for (char c : codes) codes_.push_back(static_cast<std::uint8_t>(c));
  }
  arrived_.notify_all();
}

bool KeyQueue::empty() const {
  std::lock_guard lock(mutex_);
  return codes_.empty();
}

int KeyQueue::waitPop() {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] { return !codes_.empty(); });
  const int code = codes_.front();
  codes_.pop_front();
  return code;
}

void KeyQueue::clear() {
  std::lock_guard lock(mutex_);
  codes_.clear();
}
