// Key codes waiting to be read, passed safely from the thread that sees them: the
// console's one kind of queue (the test keys, standard input's read-ahead, a screen's keys).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>

class KeyQueue {
 public:
  void push(std::string_view codes);
  bool empty() const;
  // The next code, waiting for one to arrive.
  int waitPop();
  void clear();

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::uint8_t> codes_;
};
